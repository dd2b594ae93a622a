/*
 * Decides whether a text could have come from the table by comparing it with each UI text and then
 * each response message as the language shows them. Each candidate is split at its placeholders
 * into fixed pieces, which must appear in the text in order. The search is linear and stops at the
 * first match.
 */
#include "languages/table_text.h"

#include <vector>

#include "languages/response_code_table.h"
#include "languages/translate_count.h"
#include "languages/ui_text_table.h"

namespace qim_app_shared::languages {
namespace {

using namespace detail;

// A pattern with placeholders needs this much fixed text besides them.
constexpr std::size_t kLeastFixedText = 6;

bool placeholder_name(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The fixed pieces between the pattern's placeholders; one piece when it has none.
std::vector<std::string_view> fixed_pieces(std::string_view pattern) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '{') continue;
    std::size_t j = i + 1;
    while (j < pattern.size() && placeholder_name(pattern[j])) ++j;
    // A brace that opens no well-formed placeholder stays fixed text, and the scan goes on at the
    // next character: "{{}}" gives the pieces "{" and "}".
    if (j >= pattern.size() || pattern[j] != '}') continue;
    pieces.push_back(pattern.substr(start, i - start));
    start = j + 1;
    i = j;
  }
  pieces.push_back(pattern.substr(start));
  return pieces;
}

// Each placeholder takes at least one character.
bool matches(std::string_view pattern, std::string_view text) {
  const auto pieces = fixed_pieces(pattern);
  if (pieces.size() == 1) return pattern == text;
  std::size_t fixed = 0;
  for (auto piece : pieces) fixed += piece.size();
  // Too little fixed text would let nearly anything through: "{} ({})" has only the three
  // characters " ()" and is refused.
  if (fixed < kLeastFixedText) return false;
  const std::string_view first = pieces.front(), last = pieces.back();
  // One character per placeholder on top of the fixed text. This also keeps the prefix and suffix
  // from overlapping and the subtraction below from wrapping.
  if (text.size() < fixed + pieces.size() - 1) return false;
  if (text.substr(0, first.size()) != first || text.substr(text.size() - last.size()) != last) return false;
  std::size_t at = first.size();
  const std::size_t end = text.size() - last.size();
  for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
    // Starting at at + 1 leaves a character for the placeholder before this piece. Taking the
    // earliest find leaves the most room for the pieces that follow.
    const std::size_t found = text.find(pieces[i], at + 1);
    if (found == std::string_view::npos || found + pieces[i].size() > end) return false;
    at = found + pieces[i].size();
  }
  // The last placeholder needs its character too, between the last piece found and the suffix.
  return end >= at + 1;
}

bool is_ui_text(Language language, std::string_view text) {
  const LanguageTable& english = kLanguageTables[kEnglish];
  for (const auto& record : english.sections) {
    for (std::uint16_t i = 0; i < record.count; ++i) {
      const TextEntry& entry = english.entries[record.first + i];
      // The English table supplies the ids and forms to try, and an empty result in the language
      // falls back to the English entry.
      std::string_view shown = translate_form(language, TextId{record.section, entry.id}, entry.form);
      if (shown.empty()) shown = std::string_view(english.pool + entry.offset, entry.length);
      if (matches(shown, text)) return true;
    }
  }
  return false;
}

bool is_response_message(Language language, std::string_view text) {
  const std::size_t own = language_index(language);
  for (std::size_t i = 0; i < kMessageCount; ++i) {
    const char* shown = kMessages[own][i] ? kMessages[own][i] : kMessages[kEnglish][i];
    if (shown && matches(shown, text)) return true;
  }
  return false;
}

}  // namespace

bool is_table_text(Language language, std::string_view text) {
  if (text.empty()) return false;
  return is_ui_text(language, text) || is_response_message(language, text);
}

}  // namespace qim_app_shared::languages
