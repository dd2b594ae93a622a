#include "vantrelGlyph/shaped_pieces.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>

#include "vantrelGlyph/engine_internal.h"
#include "vantrelGlyph/grapheme.h"
#include "vantrelGlyph/paragraph_shaping.h"
#include "vantrelGlyph/shaping_count.h"

namespace qim::vantrel_glyph {
namespace {

// Enough for every piece of several long paragraphs at a few sizes: a cache
// smaller than the pieces of one paragraph would miss on every piece of it.
constexpr std::size_t kPieceCacheEntries = 32768;
constexpr std::uint64_t kPieceCacheBytes = 16u << 20;

bool continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

/// A word and the spaces after it (spaces at `pos` first, at the start of a run).
std::size_t word_end(std::string_view text, std::size_t pos, std::size_t end) {
  while (pos < end && text[pos] == ' ') ++pos;
  while (pos < end && text[pos] != ' ') ++pos;
  while (pos < end && text[pos] == ' ') ++pos;
  return pos;
}

/// The last cluster boundary at most kMaxPieceBytes after `pos`, or `piece_end`
/// when one cluster is longer than that. Whether a cluster ends at an offset
/// depends on the character after it, so the boundaries are found in the text
/// up to the end of the character after the limit.
std::size_t cut_long_piece(std::string_view text, std::size_t pos, std::size_t piece_end) {
  const std::size_t limit = pos + kMaxPieceBytes;
  std::size_t window_end = std::min(piece_end, limit + 1);
  while (window_end < piece_end && continuation_byte(text[window_end])) ++window_end;
  if (window_end < piece_end) {
    ++window_end;  // past the lead byte of the character at or after the limit
    while (window_end < piece_end && continuation_byte(text[window_end])) ++window_end;
  }
  const auto bounds = grapheme_boundaries(text.substr(pos, window_end - pos));
  for (auto it = bounds.rbegin(); it != bounds.rend(); ++it) {
    if (*it > 0 && *it <= kMaxPieceBytes) return pos + *it;
  }
  return piece_end;
}

std::size_t next_piece_end(std::string_view text, std::size_t pos, std::size_t end) {
  const std::size_t natural = word_end(text, pos, end);
  return natural - pos > kMaxPieceBytes ? cut_long_piece(text, pos, natural) : natural;
}

void piece_key(std::string& key, std::string_view piece, BuiltinFont font, FontWeight weight, float font_size) {
  const std::uint32_t size_bits = std::bit_cast<std::uint32_t>(font_size);
  key.clear();
  key.push_back(static_cast<char>(font));
  key.push_back(static_cast<char>(weight));
  for (int shift = 0; shift < 32; shift += 8) key.push_back(static_cast<char>(size_bits >> shift));
  key.append(piece);
}

std::uint64_t entry_bytes(const PieceCache::Entry& e) { return e.key.size() + sizeof(ShapedGlyph) * e.glyphs.size() + 64; }

void append_at(const std::vector<ShapedGlyph>& glyphs, std::size_t offset, ShapedGlyphList& out) {
  const std::size_t first = out.size();
  out.insert(out.end(), glyphs.begin(), glyphs.end());
  for (std::size_t i = first; i < out.size(); ++i) out[i].text_offset += offset;
}

/// Copies the glyphs of the earlier paragraph's piece [start, end) in `font`
/// when it had that piece with the same text: within the text both begin
/// with, at the same place; within the text both end with, `moved` bytes
/// earlier. The glyphs of a piece depend on its text and face alone.
bool take_earlier(EarlierShaping& earlier, std::size_t start, std::size_t end, BuiltinFont font,
                  ShapedGlyphList& out) {
  std::size_t moved = 0;
  if (end > earlier.common) {
    if (earlier.common_end == 0 || start + earlier.common_end < earlier.size) return false;
    moved = earlier.moved;
  }
  const std::size_t old_start = start - moved, old_end = end - moved;
  const auto& pieces = *earlier.pieces;
  while (earlier.next < pieces.size() && pieces[earlier.next].end < old_end) ++earlier.next;
  if (earlier.next == pieces.size()) return false;
  const std::size_t i = earlier.next;
  const std::size_t piece_start = i == 0 ? 0 : pieces[i - 1].end;
  if (piece_start != old_start || pieces[i].end != old_end || pieces[i].font != font) return false;
  const std::size_t first = i == 0 ? 0 : pieces[i - 1].glyph_end;
  const std::size_t copied = out.size();
  out.insert(out.end(), earlier.glyphs->begin() + static_cast<std::ptrdiff_t>(first),
             earlier.glyphs->begin() + static_cast<std::ptrdiff_t>(pieces[i].glyph_end));
  if (moved != 0)
    for (std::size_t g = copied; g < out.size(); ++g) out[g].text_offset += moved;
  ++earlier.next;
  return true;
}

// How far a piece's cut reads past its start: the word and spaces up to
// the longest piece, the character after that limit and its continuation
// bytes. A piece starting this far before the end of the text both
// paragraphs begin with, and before the end of its run in each, is cut alike
// in both.
constexpr std::size_t kCutReach = kMaxPieceBytes + 16;

std::size_t piece_start(const std::vector<ShapedPieceSpan>& pieces, std::size_t i) {
  return i == 0 ? 0 : pieces[i - 1].end;
}

std::size_t piece_glyph_start(const std::vector<ShapedPieceSpan>& pieces, std::size_t i) {
  return i == 0 ? 0 : pieces[i - 1].glyph_end;
}

/// The earlier piece that starts at `old_start`, if any.
std::optional<std::size_t> earlier_piece_at(const std::vector<ShapedPieceSpan>& pieces, std::size_t old_start) {
  const auto it = std::upper_bound(pieces.begin(), pieces.end(), old_start,
                                   [](std::size_t v, const ShapedPieceSpan& p) { return v < p.end; });
  if (it == pieces.end()) return std::nullopt;
  const auto i = static_cast<std::size_t>(it - pieces.begin());
  if (piece_start(pieces, i) != old_start) return std::nullopt;
  return i;
}

/// Appends the earlier pieces [first, last) and their glyphs, `moved` bytes
/// later, as pieces of the run ending at `run_end`.
void append_earlier_pieces(const EarlierShaping& earlier, std::size_t first, std::size_t last, std::size_t moved,
                           std::size_t run_end, ShapedGlyphList& out, std::vector<ShapedPieceSpan>& spans) {
  const auto& pieces = *earlier.pieces;
  const std::size_t glyph_from = piece_glyph_start(pieces, first);
  const std::size_t copied = out.size();
  out.insert(out.end(), earlier.glyphs->begin() + static_cast<std::ptrdiff_t>(glyph_from),
             earlier.glyphs->begin() + static_cast<std::ptrdiff_t>(pieces[last - 1].glyph_end));
  if (moved != 0)
    for (std::size_t g = copied; g < out.size(); ++g) out[g].text_offset += moved;
  for (std::size_t i = first; i < last; ++i) {
    spans.push_back({pieces[i].end + moved, copied + (pieces[i].glyph_end - glyph_from), pieces[i].font, run_end});
  }
}

/// Takes over, from `pos` in the run [.., end) of `font`, the earlier pieces
/// that lie in the text both paragraphs begin with, far enough from its end
/// and from either run's end that every cut falls alike; returns where the
/// next piece starts (`pos` when none was taken).
std::size_t take_earlier_beginning(EarlierShaping& earlier, std::size_t pos, std::size_t end, BuiltinFont font,
                                   ShapedGlyphList& out, std::vector<ShapedPieceSpan>& spans) {
  const auto& pieces = *earlier.pieces;
  const auto first = earlier_piece_at(pieces, pos);
  if (!first || pieces[*first].font != font) return pos;
  const std::size_t limit = std::min({earlier.common, end, pieces[*first].run_end});
  if (pos + kCutReach > limit) return pos;
  // Pieces [first, last) start at most limit - kCutReach; starts grow with the index.
  std::size_t last = *first;
  std::size_t lo = *first, hi = pieces.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (piece_start(pieces, mid) + kCutReach <= limit) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  last = lo;
  append_earlier_pieces(earlier, *first, last, 0, end, out, spans);
  earlier.next = last;
  return pieces[last - 1].end;
}

/// Takes over, from `pos` in the run [.., end) of `font` within the text both
/// paragraphs end with, the rest of the run when the earlier paragraph had a
/// piece starting there in a run of that face ending at the same place: the
/// cuts from there depend on that text alone. Returns where the next piece
/// starts (`pos` when none was taken).
std::size_t take_earlier_ending(EarlierShaping& earlier, std::size_t pos, std::size_t end, BuiltinFont font,
                                ShapedGlyphList& out, std::vector<ShapedPieceSpan>& spans) {
  if (earlier.common_end == 0 || pos + earlier.common_end < earlier.size) return pos;
  const auto& pieces = *earlier.pieces;
  const std::size_t old_pos = pos - earlier.moved, old_end = end - earlier.moved;
  const auto first = earlier_piece_at(pieces, old_pos);
  if (!first || pieces[*first].font != font || pieces[*first].run_end != old_end) return pos;
  const auto run_last = std::lower_bound(pieces.begin() + static_cast<std::ptrdiff_t>(*first), pieces.end(), old_end,
                                         [](const ShapedPieceSpan& p, std::size_t v) { return p.end < v; });
  if (run_last == pieces.end() || run_last->end != old_end) return pos;
  const auto last = static_cast<std::size_t>(run_last - pieces.begin()) + 1;
  append_earlier_pieces(earlier, *first, last, earlier.moved, end, out, spans);
  earlier.next = last;
  return end;
}

}  // namespace

std::vector<std::size_t> shaping_piece_ends(std::string_view text, std::size_t start, std::size_t end) {
  std::vector<std::size_t> ends;
  for (std::size_t pos = start; pos < end;) ends.push_back(pos = next_piece_end(text, pos, end));
  return ends;
}

void shape_run_in_pieces(GlyphEngine& engine, BuiltinFont font, FontWeight weight, float font_size,
                         std::string_view text, std::size_t start, std::size_t end, ShapedGlyphList& out,
                         std::vector<ShapedPieceSpan>& spans, EarlierShaping* earlier) {
  auto& e = engine.impl();
  PieceCache& cache = e.pieces;
  std::string key;
  std::uint64_t looked_up = 0;
  if (earlier) {
    start = take_earlier_beginning(*earlier, start, end, font, out, spans);
    if (start == end) return;
  }
  // Each piece is recorded once its glyphs are in, however they came.
  for (std::size_t pos = start; pos < end; spans.push_back({pos, out.size(), font, end})) {
    if (earlier) {
      if (const std::size_t taken = take_earlier_ending(*earlier, pos, end, font, out, spans); taken != pos) break;
    }
    const std::size_t piece_end = next_piece_end(text, pos, end);
    if (earlier && take_earlier(*earlier, pos, piece_end, font, out)) {
      pos = piece_end;
      continue;
    }
    const std::string_view piece = text.substr(pos, piece_end - pos);
    piece_key(key, piece, font, weight, font_size);
    ++looked_up;
    {
      std::lock_guard lock(e.piece_mutex);
      if (const auto hit = cache.index.find(std::string_view(key)); hit != cache.index.end()) {
        cache.entries.splice(cache.entries.begin(), cache.entries, hit->second);
        append_at(hit->second->glyphs, pos, out);
        pos = piece_end;
        continue;
      }
    }
    PieceCache::Entry entry{key, shape_run_single_face(engine, font, weight, font_size, piece, 0)};
    append_at(entry.glyphs, pos, out);
    const std::uint64_t bytes = entry_bytes(entry);
    std::lock_guard lock(e.piece_mutex);
    // Another thread may have shaped the same piece meanwhile; its entry stays.
    if (!cache.index.contains(std::string_view(key))) {
      cache.entries.push_front(std::move(entry));
      cache.index.emplace(std::string_view(cache.entries.front().key), cache.entries.begin());
      cache.bytes += bytes;
      while (cache.entries.size() > kPieceCacheEntries || cache.bytes > kPieceCacheBytes) {
        const PieceCache::Entry& oldest = cache.entries.back();
        cache.bytes -= entry_bytes(oldest);
        cache.index.erase(std::string_view(oldest.key));
        cache.entries.pop_back();
      }
    }
    pos = piece_end;
  }
  count_shaping_pieces_looked_up(looked_up);
}

}  // namespace qim::vantrel_glyph
