/*
 * Cuts property lines and lists into views of the caller's text without copying, so the pieces are
 * valid only as long as that text lives.
 */
#include "external_calendars/recurrence_split/property_line.h"

namespace qim_app_shared::external_calendars::recurrence_split {

qim::Result<PropertyLine> cut_property_line(std::string_view line) {
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return qim::fail("Malformed recurrence property");
  PropertyLine out;
  out.head = line.substr(0, colon);
  out.value = line.substr(colon + 1);
  const auto semi = out.head.find(';');
  // Without ";" the position is npos and the whole head becomes the name. "RDATE;VALUE=DATE" gives
  // name "RDATE" and parameters "VALUE=DATE".
  out.name = out.head.substr(0, semi);
  if (semi != std::string_view::npos) out.parameters = out.head.substr(semi + 1);
  return out;
}

std::vector<std::string_view> split_at(std::string_view text, char separator) {
  std::vector<std::string_view> out;
  std::size_t from = 0;
  for (;;) {
    const auto at = text.find(separator, from);
    if (at == std::string_view::npos) {
      // Reached even for empty text, so the result has at least one piece.
      out.push_back(text.substr(from));
      return out;
    }
    out.push_back(text.substr(from, at - from));
    from = at + 1;
  }
}

}  // namespace qim_app_shared::external_calendars::recurrence_split
