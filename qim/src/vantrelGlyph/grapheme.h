#pragma once
// Grapheme cluster boundaries (user-perceived characters) over UTF-8 text, by
// ICU's character iterator. Caret movement, deletion and selection step by
// these so that an emoji sequence, a flag, a letter with its marks or a
// conjunct is never split.

#include <cstddef>
#include <string_view>
#include <vector>

namespace qim::vantrel_glyph {

/// The first cluster boundary after `offset`; text.size() at or past the end.
std::size_t next_grapheme_boundary(std::string_view text, std::size_t offset);

/// The last cluster boundary before `offset`; 0 at or before the start.
std::size_t previous_grapheme_boundary(std::string_view text, std::size_t offset);

/// Whether a cluster starts (or the text ends) at `offset`.
bool is_grapheme_boundary(std::string_view text, std::size_t offset);

/// Every cluster boundary in order, from 0 to text.size() inclusive.
std::vector<std::size_t> grapheme_boundaries(std::string_view text);
/// The same into `out`, reusing its storage.
void grapheme_boundaries(std::string_view text, std::vector<std::size_t>& out);

}  // namespace qim::vantrel_glyph
