/*
 * Converts between frequency words and their numbers through one table in which a word's position
 * is its number, so both directions stay in step.
 */
#include "core/horlane/rrule_text/frequency.h"

#include <array>
#include <string>

#include "base/unicode_space.h"

namespace qim_app_shared::core::horlane::rrule_text {
namespace {

// The order must match the constants in the header, because an index is cast straight to
// Frequency: "DAILY" sits at 4, which is kDaily.
constexpr std::array<std::string_view, 8> kWords = {
    "NEVER", "SECONDLY", "MINUTELY", "HOURLY", "DAILY", "WEEKLY", "MONTHLY", "YEARLY"};

}  // namespace

std::optional<Frequency> parse_repeat_frequency(std::string_view text) {
  std::string word(qim::trim_unicode_space(text));
  if (word.empty()) return std::nullopt;
  for (char& c : word)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (std::size_t i = 0; i < kWords.size(); ++i)
    if (word == kWords[i]) return static_cast<Frequency>(i);
  return std::nullopt;
}

std::string_view frequency_word(Frequency frequency) {
  return frequency < kWords.size() ? kWords[frequency] : std::string_view{};
}

}  // namespace qim_app_shared::core::horlane::rrule_text
