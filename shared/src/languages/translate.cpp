#include "languages/translate.h"
#include "languages/translate_count.h"

#include <algorithm>

#include "languages/language_locale.h"
#include "languages/ui_text_table.h"
#include "vantrel_widgets/calendar_localization/plural_form.h"

namespace qim_app_shared::languages {
namespace {

using namespace detail;
using qim::vantrel_widgets::calendar_localization::plural_form;
using qim::vantrel_widgets::calendar_localization::PluralForm;

// The text, or an empty view when the language's table lacks it (no text
// of the table is empty, so empty means absent).
std::string_view find(const LanguageTable& table, std::uint32_t section, std::uint32_t id, PluralForm form) {
  const auto wanted = std::pair{id, static_cast<std::uint32_t>(form)};
  for (const auto& record : table.sections) {
    if (record.section != section) continue;
    const TextEntry* begin = table.entries + record.first;
    const TextEntry* end = begin + record.count;
    auto it = std::lower_bound(begin, end, wanted, [](const TextEntry& e, std::pair<std::uint32_t, std::uint32_t> want) {
      return std::pair<std::uint32_t, std::uint32_t>{e.id, e.form} < want;
    });
    if (it == end || it->id != id || it->form != wanted.second) return {};
    return {table.pool + it->offset, it->length};
  }
  return {};
}

/// The count's form of the text in one language's table, else its plain text.
std::string_view find_count(Language language, std::uint32_t section, std::uint32_t id, std::int64_t count) {
  const LanguageTable& table = kLanguageTables[language_index(language)];
  const PluralForm form = plural_form(language_locale(language), count);
  if (form != PluralForm::Other) {
    if (auto own = find(table, section, id, form); !own.empty()) return own;
  }
  return find(table, section, id, PluralForm::Other);
}

}  // namespace

std::string_view translate(Language language, std::uint32_t section, std::uint32_t id) {
  static_assert(kTableLanguages == kLanguageCount, "one table per language");
  static_assert(static_cast<int>(PluralForm::Many) == 5, "the table generator numbers the forms so");
  if (language != Language::en) {
    if (auto own = find(kLanguageTables[language_index(language)], section, id, PluralForm::Other); !own.empty()) {
      return own;
    }
  }
  if (auto english = find(kLanguageTables[kEnglish], section, id, PluralForm::Other); !english.empty()) return english;
  return kMissingTranslation;
}

std::string_view translate_form(Language language, std::uint32_t section, std::uint32_t id, std::uint8_t form) {
  if (form > static_cast<std::uint8_t>(PluralForm::Many)) return {};
  return find(kLanguageTables[language_index(language)], section, id, static_cast<PluralForm>(form));
}

std::string_view translate_count(Language language, std::uint32_t section, std::uint32_t id, std::int64_t count) {
  if (language != Language::en) {
    if (auto own = find_count(language, section, id, count); !own.empty()) return own;
  }
  if (auto english = find_count(Language::en, section, id, count); !english.empty()) return english;
  return kMissingTranslation;
}

std::string_view translate(Language language, TextId text) {
  return translate(language, text.section, text.id);
}

std::string_view translate_form(Language language, TextId text, std::uint8_t form) {
  return translate_form(language, text.section, text.id, form);
}

std::string_view translate_count(Language language, TextId text, std::int64_t count) {
  return translate_count(language, text.section, text.id, count);
}

}  // namespace qim_app_shared::languages
