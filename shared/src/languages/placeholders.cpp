/*
 * Fills placeholders in a copy of the text, resuming each search just past the value it inserted.
 */
#include "languages/placeholders.h"

namespace qim_app_shared::languages {

std::string fill_placeholders(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
  std::string out(pattern);
  std::size_t from = 0;
  for (const auto argument : arguments) {
    const auto at = out.find("{}", from);
    if (at == std::string::npos) break;
    out.replace(at, 2, argument);
    from = at + argument.size();
  }
  return out;
}

std::string fill_named_placeholder(std::string text, std::string_view placeholder, std::string_view value) {
  // An empty string is found at every position, so without this return the loop below would never
  // end.
  if (placeholder.empty()) return text;
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size()))
    text.replace(at, placeholder.size(), value);
  return text;
}

}  // namespace qim_app_shared::languages
