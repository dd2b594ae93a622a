#pragma once
// How many glyphs the shaper has produced in this process, across every
// layout path and engine: benchmarks and tests read it before and after a
// change to see how much of a text was shaped again.

#include <cstdint>

namespace qim::vantrel_glyph {

std::uint64_t glyphs_shaped();

/// Called by the shaping paths with the glyph count of each shaping call.
void count_glyphs_shaped(std::uint64_t glyphs);

/// How many pieces of text have been looked up in an engine's piece cache in
/// this process: the pieces a shaping could not take from the paragraph it
/// was shaped as before.
std::uint64_t shaping_pieces_looked_up();
void count_shaping_pieces_looked_up(std::uint64_t pieces);

}  // namespace qim::vantrel_glyph
