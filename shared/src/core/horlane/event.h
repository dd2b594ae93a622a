#pragma once
// One event as the pages use it, read once from the row the calendar
// service sends (and the store keeps). Everything above core reads these
// fields; only core knows where each one sits in the row.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/horlane/unified.h"

namespace qim_app_shared::core::horlane {

/// Whether an event holds its time ("opaque") or leaves it free ("transparent").
enum class Availability : std::uint8_t { Unstated, Busy, Free };

struct Event {
  std::string id;  // the occurrence's id for an occurrence of a series
  std::string calendar_id;
  std::string status;  // "confirmed", "tentative", "cancelled", "waiting", …
  std::string kind;    // "default", "special_day", "recurrence_master", "recurrence_clone", …
  std::string title;
  std::string description;
  std::string location;
  /// UTC instants in ms; none when the text is missing or is no signed decimal.
  std::optional<std::int64_t> start_ms;
  std::optional<std::int64_t> end_ms;
  bool all_day = false;      // "1"
  Availability availability = Availability::Unstated;
  std::string visibility;    // "private", "public", "confidential" or anything else
  std::string zone;          // the zone name a series is written in, as sent
  /// A series' wall-clock bounds, "YYYY-MM-DDTHH:MM:SS", as sent.
  std::string local_start;
  std::string local_end;
  std::string repeat_rule;
  std::string series_id;
  std::string occurrence_detail;
  /// The occurrence's scheduled start within its series, as sent.
  std::string occurrence_key;
  /// Sent back as given: a patch names the version it was made from.
  std::string version;
  /// The user whose personal reminders the row carries.
  std::string reminder_owner;
  /// The local first day and the day after the last of an event placed by
  /// days; none when absent or not a "YYYY-MM-DD" date.
  std::optional<std::chrono::year_month_day> first_date;
  std::optional<std::chrono::year_month_day> end_date;
  /// Both day columns are given. A row with day bounds, one of which does
  /// not read, is broken for every reader that places the event by days.
  bool day_bounds = false;
  /// Set ("1") until the event's reminders are saved.
  bool reminders_flag = false;
  /// A row shown for a change the service has not taken yet.
  bool waiting = false;

  bool operator==(const Event&) const = default;
};

/// Reads a row of any length; a field past its end reads as an empty text.
Event decode_event(const EventRow& row);
/// The same, taking the texts instead of copying them.
Event decode_event(EventRow&& row);

/// The full 36-column row of `event`; `decode_event` gives `event` back.
/// `waiting` is carried by `status`, `day_bounds` by the two dates.
EventRow encode_event(const Event& event);

/// The field of `event` that `decode_event` reads the text of `column` into
/// as it is (and takes out of a row given away); nullptr for a column read
/// as a number, a date or a flag, and for one it does not read.
const std::string* event_text_field(const Event& event, std::size_t column);
/// The text `encode_event` writes at `column`; empty past its columns.
std::string encoded_event_text(const Event& event, std::size_t column);

}  // namespace qim_app_shared::core::horlane
