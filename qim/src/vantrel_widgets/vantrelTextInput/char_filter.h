#pragma once
// The set of characters a text input accepts, built from a short class string,
// and the one sanitising step every incoming text passes through (typed
// characters, IME results, pasted text, platform text services).

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

namespace qim::vantrel_widgets::vantrel_text_input {

/// Class letters: A upper-case, a lower-case, n digits, e "+~@_-.", w "!-._$:/?=",
/// s "- .", t "+ "; any other letter adds nothing.
using CharFilterSpec = std::string_view;
using CharFilter = std::unordered_set<char32_t>;

/// The classes of `spec` in order, then every character of `extra` literally.
CharFilter char_filter_from_spec(CharFilterSpec spec, std::string_view extra);

enum class LineMode : bool { Single, Multi };


/// Drops control characters, turns CR, LF and CR LF into one "\n" (multi-line)
/// or nothing (single-line), and drops characters outside `filter` when there
/// is one. `positions` (byte offsets into `incoming`) are moved in place to the
/// matching offsets of the result.
std::string sanitize_input_text(std::string_view incoming, LineMode mode, const CharFilter* filter,
                                std::span<std::size_t> positions = {});

}  // namespace qim::vantrel_widgets::vantrel_text_input
