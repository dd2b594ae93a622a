#pragma once
// The calendar drawer's rows: the user's own calendars, those shared with
// them and the external calendars, with headings and the messages that
// stand in for an empty, loading or failed list. Computed afresh from what
// the shell holds on every call; it keeps nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "core/kdSockets/client_task/task_slot.h"
#include "core/horlane/calendar.h"
#include "core/horlane/listing.h"
#include "languages/language.h"

namespace qim_app_shared::shell::drawers {

using core::horlane::Calendar;

enum class CalendarDrawerRowKind : std::uint8_t {
  SectionHeader = 0,
  Calendar = 1,
  Message = 2,
  OtherCalendarsHeader = 3,
  ExternalCalendar = 4,
};

struct CalendarDrawerRow {
  std::string title;
  std::string subtitle;
  std::string colour;
  std::string external_id;
  std::string source;
  /// A line under an external calendar's name: how many of its events could not be shown.
  std::string note;
  /// A calendar of the service, which the row's actions hand back to the
  /// services as it came.
  std::optional<Calendar> calendar;
  bool in_own_section = false;
  bool is_default = false;
  bool shows_group_icon = false;
  bool writable = false;
  CalendarDrawerRowKind kind = CalendarDrawerRowKind::Message;

  bool operator==(const CalendarDrawerRow&) const = default;
};

/// One calendar of the external-calendar store, as the drawer lists it.
struct ExternalCalendarInfo {
  std::string id;  // the store's id, "external:..."
  std::string name;
  std::string account;
  std::string colour;
  bool device = false;  // a device calendar rather than a Google one
  bool writable = false;
  /// Events of the calendar its last sync could not read and left out.
  std::uint64_t unreadable_events = 0;
};

/// What the model is computed from, gathered by the caller from the shell's cells.
struct CalendarDrawerInputs {
  languages::Language language = languages::Language::en;
  client_task::TaskStatus list_task;
  /// The loaded lists; none while nothing is loaded.
  std::optional<core::horlane::CalendarLists> lists;
  /// Text of the last failed load, if any.
  std::optional<std::string> list_failure;
  bool signed_in = false;
  /// A stored session shown while the services cannot be reached: the user
  /// is signed in, only the lists cannot load.
  bool offline = false;
  /// The external calendars in the store's order, or the store's failure text.
  tl::expected<std::vector<ExternalCalendarInfo>, std::string> external = std::vector<ExternalCalendarInfo>{};
};

std::vector<CalendarDrawerRow> build_calendar_drawer_model(const CalendarDrawerInputs& in);

/// A `Calendar` row for one calendar of the service.
CalendarDrawerRow calendar_drawer_row_from_calendar(std::string_view account, const Calendar& calendar,
                                                    bool from_own_list, bool is_default, languages::Language language);

/// Appends the "Other calendars" heading and the external calendars (or the store's failure).
void append_other_calendars_section(std::vector<CalendarDrawerRow>& rows,
                                    const tl::expected<std::vector<ExternalCalendarInfo>, std::string>& external,
                                    languages::Language language);

/// Translates the access words of a label such as "Shared | free-busy,reader".
std::string localise_drawer_label(std::string_view label, languages::Language language);

/// The id of the default own calendar: the first flagged primary, else the first.
std::string default_calendar_id(const std::vector<Calendar>& own);

}  // namespace qim_app_shared::shell::drawers
