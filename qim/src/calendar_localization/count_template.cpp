/*
 * Copies a template piece by piece, writing the count into each hole.
 */
#include "calendar_localization/count_template.h"

namespace qim::calendar_localization {

std::string fill_count_template(std::string_view text, std::int64_t count) {
  const std::string digits = std::to_string(count);
  std::string out;
  out.reserve(text.size() + digits.size());
  for (std::size_t at = 0;;) {
    const std::size_t hole = text.find("{}", at);
    if (hole == std::string_view::npos) {
      out.append(text.substr(at));
      return out;
    }
    out.append(text.substr(at, hole - at)).append(digits);
    // For "+{} more" and 5, the hole is at 1, "+5" is written and copying resumes at 3 with "
    // more".
    at = hole + 2;
  }
}

}  // namespace qim::calendar_localization
