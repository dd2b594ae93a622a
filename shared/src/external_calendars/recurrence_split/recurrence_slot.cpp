/*
 * Converts between slots and whole-second instants, and writes a slot as text by way of its
 * instant.
 */
#include "external_calendars/recurrence_split/recurrence_slot.h"

#include <cstdio>

#include "external_calendars/recurrence_split/compact_time.h"

namespace qim_app_shared::external_calendars::recurrence_split {

std::string slot_text(const RecurrenceSlot& slot) {
  std::string text = compact_utc(slot_instant(slot));
  char fraction[16];
  std::snprintf(fraction, sizeof fraction, ".%09d", slot.nanoseconds);
  // The fraction goes in before the final "Z", as in "20240115T080000.000000005Z".
  return text.insert(text.size() - 1, fraction);
}

RecurrenceSlot slot_at(date::sys_seconds instant) {
  // Flooring keeps the seconds within 0 to 86,399 before 1970 too, which the date-first comparison
  // of slots relies on.
  const auto day = date::floor<date::days>(instant);
  return {day, static_cast<std::int32_t>((instant - day).count()), 0};
}

date::sys_seconds slot_instant(const RecurrenceSlot& slot) {
  return date::sys_seconds{slot.date} + std::chrono::seconds(slot.seconds);
}

}  // namespace qim_app_shared::external_calendars::recurrence_split
