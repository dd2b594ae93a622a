#include "languages/translate.h"

#include <algorithm>

#include "languages/ui_text_table.h"

namespace qim_app_shared::languages {
namespace {

using namespace detail;

// The text, or an empty view when the language's table lacks it (no text
// of the table is empty, so empty means absent).
std::string_view find(const LanguageTable& table, std::uint32_t section, std::uint32_t id) {
  for (const auto& record : table.sections) {
    if (record.section != section) continue;
    const TextEntry* begin = table.entries + record.first;
    const TextEntry* end = begin + record.count;
    auto it = std::lower_bound(begin, end, id,
                               [](const TextEntry& e, std::uint32_t want) { return e.id < want; });
    if (it == end || it->id != id) return {};
    return {table.pool + it->offset, it->length};
  }
  return {};
}

}  // namespace

std::string_view translate(Language language, std::uint32_t section, std::uint32_t id) {
  static_assert(kTableLanguages == kLanguageCount, "one table per language");
  if (language != Language::en) {
    if (auto own = find(kLanguageTables[language_index(language)], section, id); !own.empty()) return own;
  }
  if (auto english = find(kLanguageTables[kEnglish], section, id); !english.empty()) return english;
  return kMissingTranslation;
}

}  // namespace qim_app_shared::languages
