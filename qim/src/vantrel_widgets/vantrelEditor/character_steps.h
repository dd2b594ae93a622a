#pragma once
// Character steps in the editor's text: the caret, deletion and selection move
// by whole grapheme clusters, so an emoji sequence, a flag or a letter with
// its marks is never split. A cluster never spans a line feed, so each step
// reads only the line around it.

#include <cstdint>
#include <optional>
#include <utility>

namespace qim::vantrel_widgets::vantrel_editor {

class VantrelEditor;

/// The boundary after `pos`; the text length at or past the end.
std::uint64_t next_character(const VantrelEditor& editor, std::uint64_t pos);
/// The boundary before `pos`; 0 at or before the start.
std::uint64_t previous_character(const VantrelEditor& editor, std::uint64_t pos);
/// The start of the cluster holding `pos` (`pos` clamped to the text).
std::uint64_t floor_character(const VantrelEditor& editor, std::uint64_t pos);

/// Letters and numbers of every script, and "_".
bool is_word_character(char32_t c);
/// The run of word characters around `pos`; none when the character at `pos` is no word character.
std::optional<std::pair<std::uint64_t, std::uint64_t>> word_range_at(const VantrelEditor& editor, std::uint64_t pos);

}  // namespace qim::vantrel_widgets::vantrel_editor
