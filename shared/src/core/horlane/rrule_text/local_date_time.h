#pragma once
// A wall-clock date and time with no zone of its own, as the event editor keeps
// starts, ends and repeat ends (minutes precision).

#include <cstdint>
#include <optional>
#include <string>

namespace qim_app_shared::core::horlane::rrule_text {

struct LocalDateTime {
  std::int32_t year = 0;
  std::int32_t month = 0;
  std::int32_t day = 0;
  std::int32_t hour = 0;
  std::int32_t minute = 0;

  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
  friend auto operator<=>(const LocalDateTime&, const LocalDateTime&) = default;
};

/// The fields form a real calendar date within the date library's range, with
/// hour 0 to 23 and minute 0 to 59.
bool is_valid(const LocalDateTime& t);
/// Only the date part is a real calendar date.
bool is_valid_date(const LocalDateTime& t);
/// "%Y-%m-%d %H:%M"; zero-padded, as form fields show and read it.
std::string format_field_text(const LocalDateTime& t);
/// Reads "%Y-%m-%d" (date only, time 00:00) or "%Y-%m-%d %H:%M" strictly.
std::optional<LocalDateTime> read_field_text(const std::string& text);

}  // namespace qim_app_shared::core::horlane::rrule_text
