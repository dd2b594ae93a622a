#include "calendar_ics/ics_lines.h"

#include <algorithm>

#include "base/utf8.h"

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

}  // namespace

std::string line_name(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && name_char(text[end])) ++end;
  return upper(text.substr(0, end));
}

tl::expected<CalendarLines, LinesError> read_calendar_lines(std::string_view bytes) {
  if (bytes.size() > kMaxCalendarFileBytes) {
    return tl::unexpected(LinesError{LinesError::Kind::TooLarge, 0, "file too large"});
  }
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);

  std::vector<ContentLine> unfolded;
  unfolded.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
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
    unfolded.push_back(ContentLine{std::string(raw), number});
  }

  CalendarLines out;
  out.lines.reserve(unfolded.size());
  std::vector<std::string> open;
  bool seen_calendar = false;
  for (auto& line : unfolded) {
    if (!qim::utf8::is_valid(line.text)) return bad(line.line, "not UTF-8");
    const std::string name = line_name(line.text);
    const std::size_t colon = value_colon(line.text);
    if (name.empty() || colon == std::string::npos ||
        (line.text[name.size()] != ';' && line.text[name.size()] != ':')) {
      if (!seen_calendar) break;
      return bad(line.line, "not a content line");
    }
    if (!seen_calendar) {
      if (name != "BEGIN" || upper(line.text.substr(colon + 1)) != "VCALENDAR") break;
      seen_calendar = true;
    }
    const std::string value = upper(line.text.substr(colon + 1));
    if (name == "BEGIN") {
      if (value.empty()) return bad(line.line, "BEGIN without a component");
      if (open.size() == 1) out.components.push_back(ComponentSpan{value, out.lines.size(), 0});
      open.push_back(value);
    } else if (name == "END") {
      if (open.empty() || open.back() != value) return bad(line.line, "END does not close the open component");
      open.pop_back();
      if (open.size() == 1) out.components.back().last = out.lines.size();
    }
    out.lines.push_back(std::move(line));
    if (open.empty()) break;
  }
  if (!seen_calendar) return tl::unexpected(LinesError{LinesError::Kind::NotCalendar, 0, "no VCALENDAR"});
  if (!open.empty()) {
    return bad(out.lines.empty() ? 0 : out.lines.back().line, "component " + open.back() + " is not closed");
  }
  return out;
}

}  // namespace qim_app_shared::calendar_ics
