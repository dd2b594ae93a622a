#include "calendar_ics/ics_lines.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "base/utf8.h"
#include "calendar_ics/ics_zone_rules.h"
#include "calendar_import/google_import_pages.h"

namespace qim_app_shared::calendar_ics {
namespace {

bool name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

std::string upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
  return out;
}

tl::unexpected<LinesError> bad(std::size_t line, std::string detail) {
  return tl::unexpected(LinesError{LinesError::Kind::BadLine, line, std::move(detail)});
}

// The value after the line's first ':' outside a quoted parameter value;
// npos when there is none.
std::size_t value_colon(std::string_view text) {
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (text[i] == ':' && !quoted) return i;
  }
  return std::string_view::npos;
}

// Real calendars nest components four deep at most (VCALENDAR > VEVENT >
// PARTICIPANT > VLOCATION, VCALENDAR > VTIMEZONE > DAYLIGHT); deeper text is
// refused before libical reads it, as libical frees a tree one call per
// level and our own walks of it recurse the same way.
constexpr std::size_t kMaxNesting = 8;

// libical keeps at most 500 values of one property and drops the rest
// without a word: longer EXDATE and RDATE lines become lines of 500 each.
constexpr std::size_t kMaxValuesPerLine = 500;

void push_split_values(std::vector<ContentLine>& lines, ContentLine line, std::size_t colon) {
  const std::string_view text = line.text;
  const std::size_t values = static_cast<std::size_t>(std::count(text.begin() + colon, text.end(), ','));
  if (values < kMaxValuesPerLine) {
    lines.push_back(std::move(line));
    return;
  }
  const std::string_view head = text.substr(0, colon + 1);
  for (std::size_t from = colon + 1;;) {
    std::size_t end = from;
    for (std::size_t n = 0; n < kMaxValuesPerLine && end != std::string_view::npos; ++n) {
      end = text.find(',', n == 0 ? end : end + 1);
    }
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(ContentLine{std::string(head).append(text.substr(from, end - from)), line.line});
    if (end == text.size()) break;
    from = end + 1;
  }
}

// A VTIMEZONE directly inside the calendar, while its lines are read.
struct ZoneReading {
  std::size_t zones = 0;
  std::size_t parts = 0;
  bool left_out = false;
};

bool in_zone_part(const std::vector<std::string>& open) {
  return open.size() == 3 && open[1] == "VTIMEZONE" && (open[2] == "STANDARD" || open[2] == "DAYLIGHT");
}

}  // namespace

std::string line_name(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && name_char(text[end])) ++end;
  return upper(text.substr(0, end));
}

std::string_view line_value(std::string_view text) {
  const std::size_t colon = value_colon(text);
  return colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
}

tl::expected<CalendarLines, LinesError> read_calendar_lines(std::string_view bytes) {
  if (bytes.size() > kMaxCalendarFileBytes) {
    return tl::unexpected(LinesError{LinesError::Kind::TooLarge, 0, "file too large"});
  }
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);

  std::vector<ContentLine> unfolded;
  // Room for the lines a calendar of this size has (~32 bytes each), not
  // for a file of empty lines.
  unfolded.reserve(std::min(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')), bytes.size() / 32) + 1);
  std::size_t events = 0;
  std::size_t number = 0;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view raw = bytes.substr(at, end - at);
    at = end + 1;
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (!raw.empty() && (raw.front() == ' ' || raw.front() == '\t')) {
      if (unfolded.empty()) return bad(number, "continuation without a line");
      unfolded.back().text.append(raw.substr(1));
      continue;
    }
    if (raw.empty()) continue;
    // Counted as the lines come, so a file of more events than an import
    // takes is refused before it is all in memory; the last line is
    // complete once the next one begins.
    if (!unfolded.empty() && qim::ascii_iequals(unfolded.back().text, "BEGIN:VEVENT") &&
        ++events > calendar_import::kMaxImportItems) {
      return tl::unexpected(LinesError{LinesError::Kind::TooLarge, 0, "more events than an import takes"});
    }
    unfolded.push_back(ContentLine{std::string(raw), number});
  }

  CalendarLines out;
  out.lines.reserve(unfolded.size());
  std::vector<std::string> open;
  bool seen_calendar = false;
  ZoneReading zone;
  for (auto& line : unfolded) {
    if (!qim::utf8::is_valid(line.text)) return bad(line.line, "not UTF-8");
    const std::string name = line_name(line.text);
    const std::size_t colon = value_colon(line.text);
    if (name.empty() || colon == std::string::npos ||
        (line.text[name.size()] != ';' && line.text[name.size()] != ':')) {
      if (!seen_calendar) break;
      out.dropped_lines.push_back(line.line);
      continue;
    }
    if (!seen_calendar) {
      if (name != "BEGIN" || upper(line.text.substr(colon + 1)) != "VCALENDAR") break;
      seen_calendar = true;
    }
    const bool bounds = name == "BEGIN" || name == "END";
    const std::string value = bounds ? upper(line.text.substr(colon + 1)) : std::string();
    if (name == "BEGIN") {
      if (value.empty()) return bad(line.line, "BEGIN without a component");
      if (open.size() == kMaxNesting) {
        return tl::unexpected(LinesError{LinesError::Kind::TooDeep, line.line,
                                         "components nested deeper than " + std::to_string(kMaxNesting)});
      }
      if (open.size() == 1) {
        out.components.push_back(ComponentSpan{value, out.lines.size(), 0});
        if (value == "VTIMEZONE") zone = {zone.zones + 1, 0, zone.zones + 1 > kMaxFileZones};
      }
      if (open.size() == 2 && open[1] == "VTIMEZONE" && ++zone.parts > kMaxZoneParts) zone.left_out = true;
      open.push_back(value);
    } else if (name == "END") {
      if (open.empty() || open.back() != value) return bad(line.line, "END does not close the open component");
      open.pop_back();
      if (open.size() == 1) {
        out.components.back().last = out.lines.size();
        if (value == "VTIMEZONE" && zone.left_out) {
          // Its TZID is then found in the zone database by name, or its
          // events are left out as in a zone the calendar does not know.
          out.lines.resize(out.components.back().first);
          out.components.pop_back();
          zone.left_out = false;
          continue;
        }
      }
    } else if (in_zone_part(open)) {
      if (!zone_part_line_bounded(name, std::string_view(line.text).substr(colon + 1))) zone.left_out = true;
    } else if (name == "EXDATE" || name == "RDATE") {
      push_split_values(out.lines, std::move(line), colon);
      continue;
    }
    out.lines.push_back(std::move(line));
    if (open.empty()) break;
  }
  if (!seen_calendar) return tl::unexpected(LinesError{LinesError::Kind::NotCalendar, 0, "no VCALENDAR"});
  if (!open.empty()) {
    return tl::unexpected(LinesError{LinesError::Kind::Unclosed, out.lines.back().line, open.back()});
  }
  return out;
}

}  // namespace qim_app_shared::calendar_ics
