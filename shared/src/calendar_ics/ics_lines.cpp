#include "calendar_ics/ics_lines.h"

#include <algorithm>
#include <cstring>
#include <optional>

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

// libical reads at most 100 parameters of a property and takes the text of
// the rest as its value: a line of more is no line any program writes.
constexpr std::size_t kMaxParameters = 100;

// The parameters before the value's colon: the ';' outside quoted values.
std::size_t parameter_count(std::string_view text, std::size_t colon) {
  bool quoted = false;
  std::size_t count = 0;
  for (std::size_t i = 0; i < colon; ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (text[i] == ';' && !quoted) ++count;
  }
  return count;
}

// libical keeps at most 500 values of one property and drops the rest
// without a word: longer EXDATE and RDATE lines become lines of 500 each.
constexpr std::size_t kMaxValuesPerLine = 500;

void push_split_values(CalendarLines& out, ContentLine line, std::size_t colon) {
  const std::string_view text = line.text;
  const std::size_t values = static_cast<std::size_t>(std::count(text.begin() + colon, text.end(), ','));
  if (values < kMaxValuesPerLine) {
    out.lines.push_back(line);
    return;
  }
  const std::string_view head = text.substr(0, colon + 1);
  for (std::size_t from = colon + 1;;) {
    std::size_t end = from;
    for (std::size_t n = 0; n < kMaxValuesPerLine && end != std::string_view::npos; ++n) {
      end = text.find(',', n == 0 ? end : end + 1);
    }
    if (end == std::string_view::npos) end = text.size();
    out.lines.push_back(ContentLine{out.kept.emplace_back(head).append(text.substr(from, end - from)), line.line});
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

namespace {

// The calendar's lines as they are unfolded, one at a time: the first
// VCALENDAR's lines kept, the rest only looked at.
class CalendarReading {
 public:
  explicit CalendarReading(CalendarLines& out) : m_out(out) {}

  // The next unfolded line; false once the calendar has ended, or a line
  // has failed it, so later lines are not taken.
  bool take(ContentLine line);
  // Why the file cannot be read, from what its lines gave.
  std::optional<LinesError> outcome() const;

 private:
  bool fail(LinesError error) {
    m_failure = std::move(error);
    return false;
  }

  CalendarLines& m_out;
  std::vector<std::string> m_open;
  bool m_seen_calendar = false;
  ZoneReading m_zone;
  std::optional<LinesError> m_failure;
};

bool CalendarReading::take(ContentLine line) {
  if (!qim::utf8::is_valid(line.text)) return fail(bad(line.line, "not UTF-8").value());
  if (m_seen_calendar && line.text.find('\0') != std::string_view::npos) {
    // A NUL inside an event leaves that event out, which the reader of its
    // lines says; one in the calendar's own lines or its zones, which every
    // event is read with, fails the file.
    if (m_open.size() < 2 || m_open[1] != "VEVENT") return fail(bad(line.line, "NUL byte").value());
    m_out.lines.push_back(line);
    return true;
  }
  const std::string upper_name = line_name(line.text);
  const std::string_view name = upper_name;  // compared without a call per literal
  const std::size_t colon = value_colon(line.text);
  if (name.empty() || colon == std::string::npos || (line.text[name.size()] != ';' && line.text[name.size()] != ':')) {
    if (!m_seen_calendar) return false;
    m_out.dropped_lines.push_back(line.line);
    return true;
  }
  if (!m_seen_calendar) {
    if (name != "BEGIN" || upper(line.text.substr(colon + 1)) != "VCALENDAR") return false;
    m_seen_calendar = true;
  }
  if (parameter_count(line.text, colon) > kMaxParameters) {
    return fail(bad(line.line, "more than " + std::to_string(kMaxParameters) + " parameters").value());
  }
  const bool bounds = name == "BEGIN" || name == "END";
  const std::string upper_value = bounds ? upper(line.text.substr(colon + 1)) : std::string();
  const std::string_view value = upper_value;
  if (name == "BEGIN") {
    if (value.empty()) return fail(bad(line.line, "BEGIN without a component").value());
    if (m_open.size() == kMaxNesting) {
      return fail(LinesError{LinesError::Kind::TooDeep, line.line,
                             "components nested deeper than " + std::to_string(kMaxNesting)});
    }
    if (m_open.size() == 1) {
      m_out.components.push_back(ComponentSpan{upper_value, m_out.lines.size(), 0});
      if (value == "VTIMEZONE") m_zone = {m_zone.zones + 1, 0, m_zone.zones + 1 > kMaxFileZones};
    }
    if (m_open.size() == 2 && m_open[1] == "VTIMEZONE" && ++m_zone.parts > kMaxZoneParts) m_zone.left_out = true;
    m_open.push_back(upper_value);
  } else if (name == "END") {
    if (m_open.empty() || m_open.back() != value) {
      return fail(bad(line.line, "END does not close the open component").value());
    }
    m_open.pop_back();
    if (m_open.size() == 1) {
      m_out.components.back().last = m_out.lines.size();
      if (value == "VTIMEZONE" && m_zone.left_out) {
        // Its TZID is then found in the zone database by name, or its
        // events are left out as in a zone the calendar does not know.
        m_out.lines.resize(m_out.components.back().first);
        m_out.components.pop_back();
        m_zone.left_out = false;
        return true;
      }
    }
  } else if (in_zone_part(m_open)) {
    if (!zone_part_line_bounded(name, line.text.substr(colon + 1))) m_zone.left_out = true;
  } else if (name == "EXDATE" || name == "RDATE") {
    push_split_values(m_out, line, colon);
    return true;
  }
  m_out.lines.push_back(line);
  return !m_open.empty();
}

std::optional<LinesError> CalendarReading::outcome() const {
  if (m_failure) return m_failure;
  if (!m_seen_calendar) return LinesError{LinesError::Kind::NotCalendar, 0, "no VCALENDAR"};
  if (!m_open.empty()) return LinesError{LinesError::Kind::Unclosed, m_out.lines.back().line, m_open.back()};
  return std::nullopt;
}

}  // namespace

tl::expected<CalendarLines, LinesError> read_calendar_lines(std::string_view bytes) {
  if (bytes.size() > kMaxCalendarFileBytes) {
    return tl::unexpected(LinesError{LinesError::Kind::TooLarge, 0, "file too large"});
  }
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);

  CalendarLines out;
  // Room for the lines a calendar of this size has (~32 bytes each), not
  // for a file of empty lines.
  std::size_t newlines = 0;
  const char* const last = bytes.data() + bytes.size();
  // (An empty view may hold no pointer at all, which memchr must not be given.)
  for (const char* c = bytes.data(); c != last && (c = static_cast<const char*>(std::memchr(c, '\n', last - c))); ++c) {
    ++newlines;
  }
  out.lines.reserve(std::min(newlines, bytes.size() / 32) + 1);
  CalendarReading calendar(out);
  bool taking = true;  // until the calendar ends or fails: the file is still looked through for folds and events
  std::size_t events = 0;
  std::size_t number = 0;
  std::size_t at = 0;
  // The line being unfolded: a view of the file while it has no folds.
  std::optional<ContentLine> pending;
  std::string unfolding;
  auto unfolded = [&]() -> std::string_view { return unfolding.empty() ? pending->text : std::string_view(unfolding); };
  auto take_pending = [&] {
    if (!unfolding.empty()) pending->text = out.kept.emplace_back(std::move(unfolding));
    unfolding.clear();
    return calendar.take(*pending);
  };
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view raw = bytes.substr(at, end - at);
    at = end + 1;
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (!raw.empty() && (raw.front() == ' ' || raw.front() == '\t')) {
      if (!pending) return bad(number, "continuation without a line");
      if (unfolding.empty()) unfolding.assign(pending->text);
      unfolding.append(raw.substr(1));
      continue;
    }
    if (raw.empty()) continue;
    if (pending) {
      // Counted as the lines come, so a file of more events than an import
      // takes is refused before it is all in memory; the last line is
      // complete once the next one begins.
      if (qim::ascii_iequals(unfolded(), "BEGIN:VEVENT") && ++events > calendar_import::kMaxImportItems) {
        return tl::unexpected(LinesError{LinesError::Kind::TooLarge, 0, "more events than an import takes"});
      }
      if (taking) taking = take_pending();
      unfolding.clear();
    }
    pending = ContentLine{raw, number};
  }
  if (pending && taking) take_pending();
  if (auto failure = calendar.outcome()) return tl::unexpected(std::move(*failure));
  return out;
}

}  // namespace qim_app_shared::calendar_ics
