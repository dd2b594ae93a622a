#pragma once
// The UI languages: each is the index of its table in the UI text table.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace qim_app_shared::languages {

enum class Language : std::uint8_t {
  hi, bn, pa, fr, es, pt, it, de, cs, hu, bg, sk, hr, tr, ru, el, pl, uk, nl, da, sv, nb, fi, en
};
inline constexpr int kLanguageCount = 24;

/// The language whose table sits at `index`, for indexes read from outside
/// the program; nothing for an index past the last language.
constexpr std::optional<Language> language_from_index(int index) {
  if (index < 0 || index >= kLanguageCount) return std::nullopt;
  return static_cast<Language>(index);
}

/// The language's index in the UI text table.
constexpr std::size_t language_index(Language language) { return static_cast<std::size_t>(language); }

}  // namespace qim_app_shared::languages
