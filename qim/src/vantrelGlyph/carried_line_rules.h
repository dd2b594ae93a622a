#pragma once
// Private: the line-break rules the break finder uses, compiled when the
// program is built (tools/compile_line_rules.cpp): ICU's line rules, rewritten
// where they depart from the installed Unicode line-breaking rules.

#include <cstdint>
#include <span>

namespace qim::vantrel_glyph {

/// ICU's binary form of the rules, for icu::RuleBasedBreakIterator; static.
std::span<const std::uint8_t> carried_line_rules();

}  // namespace qim::vantrel_glyph
