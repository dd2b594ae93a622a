#pragma once
// Reads a calendar file (libical) into the calendar's event form: VEVENTs
// with their zones (TZID, floating, UTC), all-day and multi-day dates,
// RRULE/RDATE/EXDATE and overridden occurrences (RECURRENCE-ID), and the
// VALARMs that match a popup reminder. A file that cannot be read fails as
// a whole with the refusal that says why and where; an event the calendar
// cannot hold is skipped with its reason. Neither carries words: the page
// that shows the import says them in the user's language.

#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "calendar_ics/ics_event.h"

namespace qim_app_shared::calendar_ics {

/// Why a file as a whole is not read.
struct IcsRefusal {
  enum class Kind : std::uint8_t {
    NotCalendar,  // no VCALENDAR at all
    TooLarge,     // more bytes or more events than an import takes
    TooDeep,      // components nested deeper than any calendar nests them
    BadLine,      // `line` is no content line, or BEGIN and END do not pair there
    Unclosed,     // `component` is never ended: the file was cut short after `line`
    Stopped,      // the reading was asked to stop
  };
  Kind kind = Kind::BadLine;
  std::size_t line = 0;   // the file line at fault, 0 when the file as a whole is
  std::string component;  // for Unclosed: the component left open, innermost
  std::string detail;     // for the log, never shown
  bool operator==(const IcsRefusal&) const = default;
};

using IcsReadResult = tl::expected<IcsContents, IcsRefusal>;

/// `working_zone` (a database name) holds floating times.
[[nodiscard]] IcsReadResult read_ics(std::string_view bytes, const std::string& working_zone);
/// As above, giving up as soon as `stop` is asked (polled between the file's
/// events), so a cancelled reading ends within one event, Stopped.
[[nodiscard]] IcsReadResult read_ics(std::string_view bytes, const std::string& working_zone, std::stop_token stop);

}  // namespace qim_app_shared::calendar_ics
