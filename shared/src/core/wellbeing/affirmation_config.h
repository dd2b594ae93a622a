#pragma once
// The account's affirmation automation: its texts, rotation, start, zone and
// reminder times, the rules a configuration must meet before it is saved or
// accepted from the service, and its JSON form.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "core/kdSockets/json_reader.h"
#include "core/wellbeing/reminder.h"

namespace qim_app_shared::core::wellbeing {

struct AffirmationText {
  std::string uuid;
  std::string text;
  bool enabled = false;
  bool operator==(const AffirmationText&) const = default;
};

struct AffirmationConfig {
  std::vector<AffirmationText> texts;
  std::string time_zone;
  std::string rotation;  // "shuffle" or "sequential"
  std::string seed;
  std::string start_date;
  std::vector<Reminder> reminders;
  std::int64_t version = 0;
  bool enabled = false;
  bool operator==(const AffirmationConfig&) const = default;
};

inline constexpr std::size_t kMaxAffirmationTexts = 100;
inline constexpr std::size_t kMaxAffirmationReminders = 8;
inline constexpr std::size_t kMaxAffirmationTextChars = 2000;
inline constexpr std::size_t kMaxAffirmationSeedChars = 128;

/// Null gives no texts; otherwise an array of text records.
qim::Result<std::vector<AffirmationText>> decode_affirmation_texts(kd_sockets::JsonReader& reader);
/// The object form, or the array of its eight members in the order texts,
/// enabled, time_zone, rotation, seed, start_date, reminders, version. Types
/// only: the values are for validate_affirmation_config to judge.
qim::Result<AffirmationConfig> decode_affirmation_config(kd_sockets::JsonReader& reader);

/// True when the configuration must be refused; names no rule.
bool validate_affirmation_config(const AffirmationConfig& config);
/// Whether `t` is a delivery time as a configuration holds it: "HH:MM" on a 24-hour clock.
bool is_clock_time(std::string_view t);
/// The compact JSON object, keys in byte order, written as held.
std::string encode_affirmation_config(const AffirmationConfig& config);

}  // namespace qim_app_shared::core::wellbeing
