/*
 * Turns a six-digit code into the sentence shown for it: the digits are parsed, a binary search
 * finds the range holding the number, and that range yields either a UI text or a message with
 * English as the fallback.
 */
#include "languages/response_codes.h"

#include <algorithm>

#include "languages/response_code_table.h"
#include "languages/translate.h"

namespace qim_app_shared::languages {
namespace {

using namespace detail;

// The table must keep a range covering this code, because response_code_generic_failure
// dereferences the lookup without a check.
constexpr std::uint32_t kGenericFailureCode = 200005;

const CodeRange* find_range(std::uint32_t code) {
  const CodeRange* end = kCodeRanges + kCodeRangeCount;
  auto it = std::upper_bound(kCodeRanges, end, code,
                             [](std::uint32_t c, const CodeRange& r) { return c < r.first; });
  // Sorted, disjoint ranges leave one candidate, the range before the first that starts past the
  // code; there is none when the code precedes them all.
  if (it == kCodeRanges) return nullptr;
  --it;
  return code <= it->last ? it : nullptr;
}

std::string_view message_text(const CodeRange& range, Language language) {
  if (range.message < 0) return translate(language, TextId{range.section, range.text_id});
  auto index = static_cast<std::size_t>(range.message);
  if (const char* own = kMessages[language_index(language)][index]) return own;
  return kMessages[kEnglish][index];
}

}  // namespace

std::optional<std::string_view> response_code_message(std::string_view code, Language language) {
  if (code.size() != 6 || !std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint32_t value = 0;
  for (char c : code) value = value * 10 + static_cast<std::uint32_t>(c - '0');
  const CodeRange* range = find_range(value);
  if (!range) return std::nullopt;
  return message_text(*range, language);
}

std::string_view response_code_generic_failure(Language language) {
  return message_text(*find_range(kGenericFailureCode), language);
}

}  // namespace qim_app_shared::languages
