#include "vantrelGlyph/shaping_count.h"

#include <atomic>

namespace qim::vantrel_glyph {
namespace {

// Only ever summed and read as a total: no ordering with other memory is needed.
std::atomic<std::uint64_t> g_glyphs_shaped{0};
std::atomic<std::uint64_t> g_pieces_looked_up{0};

}  // namespace

std::uint64_t glyphs_shaped() { return g_glyphs_shaped.load(std::memory_order_relaxed); }

void count_glyphs_shaped(std::uint64_t glyphs) { g_glyphs_shaped.fetch_add(glyphs, std::memory_order_relaxed); }

std::uint64_t shaping_pieces_looked_up() { return g_pieces_looked_up.load(std::memory_order_relaxed); }

void count_shaping_pieces_looked_up(std::uint64_t pieces) { g_pieces_looked_up.fetch_add(pieces, std::memory_order_relaxed); }

}  // namespace qim::vantrel_glyph
