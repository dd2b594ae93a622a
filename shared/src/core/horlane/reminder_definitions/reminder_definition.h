#pragma once
// One reminder of an event, its checks and its two service row forms: the six
// texts sent when an event's reminders are set, and the rows of twelve or more
// texts in which the service returns stored definitions.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace qim_app_shared::core::horlane::reminder_definitions {

/// Columns of a stored definition row as the service returns it.
namespace stored_reminder_column {
inline constexpr std::size_t definition_uuid = 0;
inline constexpr std::size_t event_id = 1;
inline constexpr std::size_t audience = 2;
inline constexpr std::size_t delivery = 3;
inline constexpr std::size_t offset = 4;
inline constexpr std::size_t special_day_offset = 5;
inline constexpr std::size_t special_day_minute = 6;
inline constexpr std::size_t importance = 7;
}  // namespace stored_reminder_column

/// Most reminders an event carries.
inline constexpr std::size_t kMaxReminders = 5;
/// 28 days, the furthest an event reminder may precede the start.
inline constexpr std::int64_t kMaxOffsetMs = 2'419'200'000;

struct ReminderDefinition {
  /// The stored definition's id; kept while editing, never sent back.
  std::string definition_uuid;
  /// "personal" or "group".
  std::string audience;
  /// "notification" or "email".
  std::string delivery;
  /// Event reminders: milliseconds before the start.
  std::optional<std::int64_t> offset_ms;
  /// Special-day reminders: the day relative to the special day (-28 to 0) …
  std::optional<std::int32_t> special_day_offset;
  /// … and the minute of that local day (0 to 1439).
  std::optional<std::int32_t> special_day_minute;
  /// "normal" or "urgent".
  std::string importance;

  friend bool operator==(const ReminderDefinition&, const ReminderDefinition&) = default;

  /// Checks one definition for an event of the given type.
  qim::Result<void> validate(bool special_day) const;
  /// audience, delivery, the three timings (empty when absent), importance.
  std::vector<std::string> to_service_row() const;
  /// Reads a stored definition row and checks it, as a special-day reminder
  /// exactly when its offset is empty.
  static qim::Result<ReminderDefinition> from_service_row(const std::vector<std::string>& row);
};

/// The definition a new reminder starts from: ten minutes before an event, or
/// 09:00 on a special day; notification, normal.
ReminderDefinition default_reminder_definition(bool special_day, std::string audience);

/// Checks a whole list: more than five fails with `too_many_text` (the UI's
/// own sentence) before anything else; then each definition in order, each
/// followed by a duplicate check against those before it (importance aside).
qim::Result<void> validate_reminder_list(const std::vector<ReminderDefinition>& list,
                                         bool special_day, std::string_view too_many_text);

/// Every row decoded, in order; the first bad row fails the whole reply.
qim::Result<std::vector<ReminderDefinition>> decode_reminder_definitions(
    const std::vector<std::vector<std::string>>& rows);

}  // namespace qim_app_shared::core::horlane::reminder_definitions
