#pragma once
// Bounds that keep reading any source finite in time and memory. Past a bound
// the rest is dropped by the reader's ordinary rules, silently.

#include <cstddef>
#include <cstdint>

namespace qim::vantrel_widgets::vantrel_editor::editorhtml {

inline constexpr std::size_t kMaxOpenElements = 128;
inline constexpr std::size_t kMaxSourceBytes = 4u << 20;
inline constexpr std::size_t kMaxNodes = 250'000;
inline constexpr std::size_t kMaxAttributes = 64;
inline constexpr std::size_t kMaxStyleTextBytes = 1u << 20;
inline constexpr std::size_t kMaxRules = 4096;
inline constexpr std::size_t kMaxDeclarationsPerBlock = 256;
inline constexpr std::size_t kMaxSelectorWords = 32;
/// Compound-selector tests per document; once spent, further elements take no rule entries.
inline constexpr std::uint64_t kSelectorTestBudget = 50'000'000;
inline constexpr float kMinFontSize = 1.0f;
inline constexpr float kMaxFontSize = 512.0f;

}  // namespace qim::vantrel_widgets::vantrel_editor::editorhtml
