#pragma once
// A calendar file as content lines: folded lines joined, CR LF or LF
// endings, each line with the number of the file line it began on, and the
// components directly inside the first VCALENDAR with their line spans.
// Text that is not UTF-8 or BEGIN/END that do not pair fail with the line's
// number; a line inside the calendar that is not "NAME[;params]:value" (a
// program's stray "X-NAME=value") is left out and its number kept.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace qim_app_shared::calendar_ics {

struct ContentLine {
  std::string_view text;  // in the file read, or in the lines' own `kept`
  std::size_t line = 0;  // 1-based, in the file
};

/// A component directly inside the calendar: lines [first, last] of the list
/// (its BEGIN and END lines included).
struct ComponentSpan {
  std::string name;  // upper case: "VEVENT", "VTIMEZONE", ...
  std::size_t first = 0;
  std::size_t last = 0;
};

struct CalendarLines {
  std::vector<ContentLine> lines;  // the first VCALENDAR, BEGIN to END
  std::vector<ComponentSpan> components;
  std::vector<std::size_t> dropped_lines;  // file lines inside the calendar that were no content lines
  // The lines that are not in the file as they stand (folded ones joined,
  // long value lists split); a deque, so the lines' views of them stay put.
  std::deque<std::string> kept;

  CalendarLines() = default;
  CalendarLines(CalendarLines&&) = default;
  CalendarLines& operator=(CalendarLines&&) = default;
  CalendarLines(const CalendarLines&) = delete;  // its lines would view the original's `kept`
};

/// Files above this size are refused before they are read.
inline constexpr std::size_t kMaxCalendarFileBytes = 64u * 1024u * 1024u;

/// Why a file could not be read: the file line (0 when the file as a whole is
/// at fault) and the detail for the log.
struct LinesError {
  enum class Kind { NotCalendar, BadLine, TooLarge, Unclosed, TooDeep };
  Kind kind = Kind::BadLine;
  std::size_t line = 0;
  std::string detail;  // for Unclosed: the component the file leaves open, innermost
};

/// Refuses, before libical reads anything, what would make it run without
/// end or out of stack: components nested deeper than any calendar nests
/// them (TooDeep), more events than an import takes (TooLarge, counted as
/// the lines come); and what it would read wrong: a line of more parameters
/// than it reads, a NUL outside an event (BadLine, with the line). A VTIMEZONE whose rules no real zone has is left out;
/// an EXDATE or RDATE line of more values than libical keeps is split into
/// lines libical keeps whole, each with the line number it came from.
/// The lines view `bytes`, which must outlive them.
tl::expected<CalendarLines, LinesError> read_calendar_lines(std::string_view bytes);

/// The property name of a content line, upper-cased ("DTSTART").
std::string line_name(std::string_view text);
/// The value of a content line: what follows its first ':' outside a quoted
/// parameter value; empty when it has none.
std::string_view line_value(std::string_view text);

}  // namespace qim_app_shared::calendar_ics
