#pragma once
// One page of the reminders that will fire for the signed-in user within a
// window, as the calendar service computes them, checked strictly: a page
// whose numbers do not add up, or any bad row, fails the whole page.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/horlane/client.h"

namespace qim_app_shared::core::horlane {

/// Rows asked for per page.
inline constexpr std::uint64_t kReminderPageSize = 50;

/// Columns of a service row of the effective-reminder listing.
namespace effective_reminder_column {
inline constexpr std::size_t schedule_id = 0;
inline constexpr std::size_t text_1 = 1;
inline constexpr std::size_t subject_id = 2;
inline constexpr std::size_t calendar_id = 3;
inline constexpr std::size_t event_id = 4;
inline constexpr std::size_t delivery = 5;  // "notification" or "email"
inline constexpr std::size_t revision = 7;
inline constexpr std::size_t fire_at = 11;           // ms since the epoch
inline constexpr std::size_t occurrence_start = 12;  // ms since the epoch
inline constexpr std::size_t number_13 = 13;
inline constexpr std::size_t audience = 14;  // "personal" or "group"
}  // namespace effective_reminder_column

struct EffectiveReminder {
  std::string schedule_id;
  std::string text_1;
  std::string subject_id;
  std::string calendar_id;
  std::string event_id;
  std::string delivery;
  std::string audience;
  /// The occurrence's start (ms since the epoch).
  std::int64_t number_12 = 0;
  std::int64_t revision = 0;
  std::int64_t fire_at_ms = 0;
  std::int64_t number_13 = 0;
  friend bool operator==(const EffectiveReminder&, const EffectiveReminder&) = default;
};

struct EffectiveRemindersPage {
  std::vector<EffectiveReminder> rows;
  std::uint64_t total = 0;
  std::uint64_t offset = 0;
};

/// One service row (15 texts) whose reminder fires within [window_start, window_end).
qim::Result<EffectiveReminder> parse_effective_reminder(const Texts& row, std::int64_t window_start,
                                                        std::int64_t window_end, const std::string& audience);
/// Asks for the page at `offset` and checks it.
qim::Result<EffectiveRemindersPage> load_effective_reminders(const HorlaneClient& client,
                                                             std::int64_t window_start, std::int64_t window_end,
                                                             std::uint64_t offset);

}  // namespace qim_app_shared::core::horlane
