#include "languages/placeholders.h"

namespace qim_app_shared::languages {

std::string fill_placeholders(std::string_view pattern, const std::vector<std::string>& arguments) {
  std::string out(pattern);
  std::size_t from = 0;
  for (const auto& argument : arguments) {
    const auto at = out.find("{}", from);
    if (at == std::string::npos) break;
    out.replace(at, 2, argument);
    from = at + argument.size();
  }
  return out;
}

}  // namespace qim_app_shared::languages
