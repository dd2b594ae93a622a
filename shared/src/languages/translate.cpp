/*
 * Finds texts in constant tables: the section record gives a run of entries, a binary search finds
 * id and form, and the result is a view into the language's pool. translate and translate_count
 * try the user's language, then English, then return the sentinel, while translate_form reports a
 * missing row as empty. Nothing here is modified, so lookups may run on several threads at once.
 */
#include "languages/translate.h"
#include "languages/translate_count.h"

#include <algorithm>

#include "calendar_localization/plural_form.h"
#include "languages/language_locale.h"
#include "languages/ui_text_table.h"

namespace qim_app_shared::languages {
namespace {

using namespace detail;
using qim::calendar_localization::plural_form;
using qim::calendar_localization::PluralForm;

// The text, or an empty view when the language's table lacks it (no text
// of the table is empty, so empty means absent).
std::string_view find(const LanguageTable& table, TextId text, PluralForm form) {
  const auto wanted = std::pair{std::uint32_t{text.id}, static_cast<std::uint32_t>(form)};
  for (const auto& record : table.sections) {
    if (record.section != text.section) continue;
    const TextEntry* begin = table.entries + record.first;
    const TextEntry* end = begin + record.count;
    auto it = std::lower_bound(begin, end, wanted, [](const TextEntry& e, std::pair<std::uint32_t, std::uint32_t> want) {
      return std::pair<std::uint32_t, std::uint32_t>{e.id, e.form} < want;
    });
    // lower_bound gives the first entry not below the wanted pair, which may be a neighbour: with
    // rows (7,0) and (8,0), a search for (7,4) lands on (8,0). Without this check the text of id 8
    // would be returned.
    if (it == end || it->id != text.id || it->form != wanted.second) return {};
    return {table.pool + it->offset, it->length};
  }
  return {};
}

/// The count's form of the text in one language's table, else its plain text.
std::string_view find_count(Language language, TextId text, std::int64_t count) {
  const LanguageTable& table = kLanguageTables[language_index(language)];
  const PluralForm form = plural_form(language_locale(language), count);
  // Other is the plain row itself, so it goes straight to the last lookup. A language that has
  // just the plain row shows that before English is considered.
  if (form != PluralForm::Other) {
    if (auto own = find(table, text, form); !own.empty()) return own;
  }
  return find(table, text, PluralForm::Other);
}

}  // namespace

std::string_view translate(Language language, TextId text) {
  static_assert(kTableLanguages == kLanguageCount, "one table per language");
  static_assert(static_cast<int>(PluralForm::Many) == 5, "the table generator numbers the forms so");
  if (language != Language::en) {
    if (auto own = find(kLanguageTables[language_index(language)], text, PluralForm::Other); !own.empty()) {
      return own;
    }
  }
  if (auto english = find(kLanguageTables[kEnglish], text, PluralForm::Other); !english.empty()) return english;
  return kMissingTranslation;
}

std::string_view translate_form(Language language, TextId text, std::uint8_t form) {
  if (form > static_cast<std::uint8_t>(PluralForm::Many)) return {};
  return find(kLanguageTables[language_index(language)], text, static_cast<PluralForm>(form));
}

std::string_view translate_count(Language language, TextId text, std::int64_t count) {
  if (language != Language::en) {
    if (auto own = find_count(language, text, count); !own.empty()) return own;
  }
  // The form is picked again by English rules: 21 is singular in Russian, but the English text
  // shown in its place takes the plural.
  if (auto english = find_count(Language::en, text, count); !english.empty()) return english;
  return kMissingTranslation;
}

std::string counted_text(Language language, TextId text, std::int64_t count) {
  const std::string_view pattern = translate_count(language, text, count);
  const std::string digits = std::to_string(count);
  constexpr std::string_view kPlaceholder = "{count}";
  std::string out;
  std::size_t from = 0;
  // The search runs over the pattern, not the output, so inserted digits are not scanned again:
  // "{count} / {count}" with 3 gives "3 / 3".
  for (std::size_t at; (at = pattern.find(kPlaceholder, from)) != std::string_view::npos; from = at + kPlaceholder.size()) {
    out.append(pattern.substr(from, at - from)).append(digits);
  }
  return out.append(pattern.substr(from));
}

}  // namespace qim_app_shared::languages
