#pragma once
// Grapheme-cluster and word-segment boundaries at UTF-8 byte offsets, the only
// place the text input asks for Unicode segmentation.

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace qim::vantrel_widgets::vantrel_text_input {

/// Every extended-grapheme-cluster boundary of `text`, from 0 to text.size().
std::vector<std::size_t> grapheme_boundaries(std::string_view text);

/// The last cluster boundary at or before `pos` (clamped to the text).
std::size_t floor_grapheme_boundary(std::string_view text, std::size_t pos);
/// The first cluster boundary at or after `pos`; text.size() past the last one.
std::size_t ceil_grapheme_boundary(std::string_view text, std::size_t pos);
/// The boundary strictly before `pos` (after flooring it), or 0.
std::size_t previous_grapheme_boundary(std::string_view text, std::size_t pos);
/// The boundary strictly after `pos`, or text.size().
std::size_t next_grapheme_boundary(std::string_view text, std::size_t pos);
/// Number of grapheme clusters.
std::size_t grapheme_count(std::string_view text);

/// The word segments of `text` in order: words, runs of spaces and single
/// punctuation marks each form one segment; together they cover the text.
std::vector<std::pair<std::size_t, std::size_t>> word_segments(std::string_view text);

}  // namespace qim::vantrel_widgets::vantrel_text_input
