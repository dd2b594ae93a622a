#pragma once
// One calendar as the pages use it, read once from a calendar row of any
// layout the service has sent. Only core knows where each field sits.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/horlane/rows.h"

namespace qim_app_shared::core::horlane {

struct Calendar;

/// The texts a calendar arrived with. Core keeps them so that what it sends
/// back or stores (a patch, a sync, the store's copy) repeats each column as
/// the service sent it, fields it has no name for included; nothing above core
/// can read them. They take part in comparing calendars: a calendar whose
/// unnamed columns changed is another calendar to send back.
class SentCalendarTexts {
 public:
  bool operator==(const SentCalendarTexts&) const = default;

 private:
  friend Calendar decode_calendar(const CalendarRow& row);
  friend CalendarRow calendar_row(const Calendar& calendar);
  CalendarRow m_row;
};

struct Calendar {
  std::string id;  // as sent; readers that match ids trim where they always have
  std::string workspace;
  std::string kind;  // "user", "group", "resource"
  std::string owner;
  std::string name;
  std::string second_line;
  std::string colour;  // "#RRGGBB" as sent
  /// The primary flag reads "true", "yes" or "1" in any case.
  bool primary = false;
  std::string status;
  /// `status` is "active": the calendar takes new events.
  bool active = false;
  /// The text every patch of the calendar sends back unchanged.
  std::string patch_key;
  std::string visibility;
  std::string text_policy;  // JSON
  /// The user's access ("owner", "writer", "reader", "freebusy", …), as sent.
  std::string role;
  std::string sharing_label;
  /// The number some rows carry for a sync; none when it does not read.
  std::optional<std::int64_t> sync_number;
  /// The calendar is shared with others (the sharing flag, or a count of them).
  bool shared = false;
  std::uint64_t sharing_count = 0;
  /// The owner's display name; empty when the row has none.
  std::string owner_name;
  /// The calendar takes events dated in the past, and edits of past events:
  /// on unless the layout's switch reads exactly "0" (or the layout has none).
  bool past_create = true;
  bool past_edit = true;
  SentCalendarTexts sent;

  bool operator==(const Calendar&) const = default;
};

/// Reads a row of any length and layout; a field past its end reads as an
/// empty text.
Calendar decode_calendar(const CalendarRow& row);
std::vector<Calendar> decode_calendars(const std::vector<CalendarRow>& rows);

/// The row of `calendar`: the row it was read from while its fields still
/// read the same from it; else that row widened to 23 columns with each field
/// that reads otherwise written into its column.
CalendarRow calendar_row(const Calendar& calendar);
std::vector<CalendarRow> calendar_rows(const std::vector<Calendar>& calendars);

/// `merge_calendar_rows` and `free_busy_calendar_ids` of the calendars' rows.
std::vector<Calendar> merge_calendars(const std::vector<Calendar>& own, const std::vector<Calendar>& shared);
std::vector<std::string> free_busy_calendar_ids(const std::vector<Calendar>& shared);

/// The row of a calendar the user owns, as a store needs it to place and
/// colour the calendar's events: its id, name and colour.
CalendarRow owned_calendar_row(std::string id, std::string name, std::string colour = {});
Calendar owned_calendar(std::string id, std::string name, std::string colour = {});

/// What a sync names of each calendar: the trimmed id, then, when the row
/// carries a sync number, its role, sharing label, patch text and number as
/// sent. Rows without an id are left out.
std::vector<Texts> sync_calendar_descriptors(const std::vector<CalendarRow>& rows);

}  // namespace qim_app_shared::core::horlane
