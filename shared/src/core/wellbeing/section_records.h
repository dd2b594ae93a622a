#pragma once
// Small records the wellbeing page keeps for its affirmation and journal
// sections: the accepted affirmation configuration with the service's
// choice, and the marker of a day on which a reflection exists.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "base/error.h"
#include "core/kdSockets/json_reader.h"
#include "core/wellbeing/affirmation_config.h"

namespace qim_app_shared::core::wellbeing {

/// The affirmation the service chose for one reminder of one day.
struct AffirmationSelection {
  std::string text_uuid;
  std::string text;
  std::string date;
  std::string reminder_uuid;
  std::int64_t at_ms = 0;
  std::int64_t config_version = 0;
  bool operator==(const AffirmationSelection&) const = default;
};

struct AffirmationView {
  std::optional<std::size_t> text_index;      // 0 when the configuration has a text
  std::optional<std::size_t> reminder_index;  // 0 when it has a reminder
  AffirmationConfig config;
  std::string revision;
  std::int64_t version = 0;
  std::string today;  // the service's date in the configuration's zone
  bool operator==(const AffirmationView&) const = default;
};

struct AffirmationSectionState {
  std::optional<AffirmationView> view;  // none: not loaded
  std::optional<AffirmationSelection> selection;
  /// A key for every text uuid the section has held; only a reset forgets one.
  std::map<std::string, std::uint64_t> text_keys;
  bool affirmations_dirty = false;
  bool operator==(const AffirmationSectionState&) const = default;
};

struct ReflectionMarker {
  std::string date;
  bool complete = false;
  std::int64_t version = 0;
  std::string revision;
  bool operator==(const ReflectionMarker&) const = default;
};

/// A marker object, or the array of its four members in order.
qim::Result<ReflectionMarker> read_reflection_marker(kd_sockets::JsonReader& reader);

}  // namespace qim_app_shared::core::wellbeing
