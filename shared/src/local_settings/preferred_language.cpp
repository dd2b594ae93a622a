/*
 * Collects language tags from the environment in one function and picks a carried language from
 * them in the other.
 */
#include "local_settings/preferred_language.h"

#include <cstdlib>
#include <string_view>

#include "base/ascii_case.h"

namespace qim_app_shared::local_settings {

Language language_from_tags(std::span<const std::string> tags) {
  for (const auto& tag : tags) {
    std::string_view primary(tag);
    // "de_AT.UTF-8" is cut to "de"; without a separator the whole tag stays. "C" is then too short
    // and is skipped.
    primary = primary.substr(0, primary.find_first_of("-.@_"));
    if (primary.size() != 2) continue;
    std::string lower = qim::ascii_lower(primary);
    // Neither code is in the key array, so both must be caught before the lookup.
    if (lower == "no" || lower == "nn") return Language::nb;
    if (auto language = language_from_code(lower)) return *language;
  }
  return Language::en;
}

std::vector<std::string> preferred_language_tags() {
  std::vector<std::string> tags;
  if (const char* list = std::getenv("LANGUAGE")) {
    std::string_view rest(list);
    while (!rest.empty()) {
      auto colon = rest.find(':');
      auto item = rest.substr(0, colon);
      if (!item.empty()) tags.emplace_back(item);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset.
    if (value && *value) tags.emplace_back(value);
  }
  return tags;
}

}  // namespace qim_app_shared::local_settings
