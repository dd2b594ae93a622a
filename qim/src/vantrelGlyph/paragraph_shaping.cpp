#include "vantrelGlyph/paragraph_shaping.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "vantrelGlyph/code_point.h"
#include "vantrelGlyph/engine_internal.h"
#include "vantrelGlyph/grapheme.h"
#include "vantrelGlyph/shaped_pieces.h"
#include "vantrelGlyph/shaping_count.h"
#include "vantrelGlyph/weighted_font.h"

namespace qim::vantrel_glyph {
namespace {

constexpr std::size_t kParagraphCacheEntries = 128;
constexpr std::uint64_t kParagraphCacheBytes = 8388608;
// Paragraphs compared with a new one for pieces to take over: the latest few
// in the same face and size, among which an edited paragraph's last version is.
constexpr std::size_t kEarlierCandidates = 4;

bool is_variation_selector(char32_t c) { return c >= 0xFE00 && c <= 0xFE0F; }
bool is_skin_tone(char32_t c) { return c >= 0x1F3FB && c <= 0x1F3FF; }
bool is_tag(char32_t c) { return c >= 0xE0020 && c <= 0xE007F; }
bool is_keycap(char32_t c) { return c == 0x20E3; }
bool is_zwj(char32_t c) { return c == 0x200D; }
bool is_extender(char32_t c) { return is_variation_selector(c) || is_skin_tone(c) || is_tag(c) || is_keycap(c); }

bool in_emoji_symbol_set(char32_t c) {
  switch (c) {
    case 0x00A9: case 0x00AE: case 0x203C: case 0x2049: case 0x2122: case 0x2139: case 0x2328:
    case 0x23CF: case 0x24C2: case 0x25B6: case 0x25C0: case 0x3030: case 0x303D: case 0x3297:
    case 0x3299:
      return true;
    default: break;
  }
  struct R { char32_t lo, hi; };
  static constexpr R ranges[] = {{0x2194, 0x21AA}, {0x231A, 0x231B}, {0x23E9, 0x23F3}, {0x23F8, 0x23FA},
                                 {0x25AA, 0x25AB}, {0x25FB, 0x25FE}, {0x2600, 0x27BF}, {0x2934, 0x2935},
                                 {0x2B05, 0x2B55}, {0x1F000, 0x1FAFF}};
  for (const auto& r : ranges)
    if (c >= r.lo && c <= r.hi) return true;
  return false;
}

char32_t next_cp(std::string_view s, std::size_t& pos) {
  if (auto cp = decode_code_point(s, pos)) return *cp;
  ++pos;  // a malformed byte stands alone
  return 0xFFFD;
}

/// Marks a face that only stands in: no face maps the cluster by its own
/// script, so its neighbours decide (see settle_shared_clusters).
constexpr std::uint8_t kUnsettled = 0x80;

/// The face of one grapheme cluster: a base and its marks, an emoji sequence
/// or a flag always take one face together. The primary face with
/// kUnsettled set when nothing covers it.
std::uint8_t choose_face_bits(const GlyphEngine::Impl& e, std::string_view cluster, BuiltinFont primary) {
  const auto bits = [](BuiltinFont f) { return static_cast<std::uint8_t>(f); };
  if (cluster.size() == 1 && e.nominal_glyph(primary, static_cast<unsigned char>(cluster[0])) != 0) {
    return bits(primary);
  }
  bool emoji_covers = false;
  bool primary_covers = true;
  bool emoji_presentation = false;
  for (std::size_t pos = 0; pos < cluster.size();) {
    const char32_t cp = next_cp(cluster, pos);
    if (is_extender(cp) || is_zwj(cp)) {
      emoji_presentation = true;
      continue;
    }
    if (in_emoji_symbol_set(cp)) emoji_presentation = true;
    if (!emoji_covers && e.nominal_glyph(BuiltinFont::Emoji, cp) != 0) emoji_covers = true;
    if (primary_covers && e.nominal_glyph(primary, cp) == 0) primary_covers = false;
  }
  if (emoji_covers && (emoji_presentation || !primary_covers)) return bits(BuiltinFont::Emoji);
  if (primary_covers) return bits(primary);
  // The first code point with a script face decides, so marks follow their base.
  for (std::size_t pos = 0; pos < cluster.size();) {
    const char32_t cp = next_cp(cluster, pos);
    if (auto face = script_face_for(cp); face && e.nominal_glyph(*face, cp) != 0) return bits(*face);
  }
  return bits(primary) | kUnsettled;
}

bool face_maps(const GlyphEngine::Impl& e, BuiltinFont face, std::string_view cluster) {
  for (std::size_t pos = 0; pos < cluster.size();) {
    const char32_t cp = next_cp(cluster, pos);
    if (!is_extender(cp) && !is_zwj(cp) && e.nominal_glyph(face, cp) == 0) return false;
  }
  return true;
}

// Faces tried for a shared character that no neighbour's face maps: the CJK
// faces first, as most such characters are CJK punctuation and symbols.
constexpr BuiltinFont kSharedCharacterFaces[] = {
    BuiltinFont::Japanese, BuiltinFont::SimplifiedChinese, BuiltinFont::TraditionalChinese, BuiltinFont::Korean,
    BuiltinFont::Arabic,   BuiltinFont::Hebrew,            BuiltinFont::Devanagari,         BuiltinFont::Bengali,
    BuiltinFont::Gurmukhi, BuiltinFont::Gujarati};

/// Punctuation and symbols that scripts share (the ideographic full stop and
/// comma, corner brackets, full-width forms) have no script face of their own
/// and are often missing from the primary face. Such a cluster takes the face
/// of the run it sits in: the face before it, else the one after it, when
/// that face maps it; failing both, the first carried face that does. It
/// keeps the primary face (and its missing-glyph shape) when none does.
void settle_shared_clusters(const GlyphEngine::Impl& e, std::string_view text, std::span<const std::size_t> bounds,
                            std::span<std::uint8_t> faces, BuiltinFont primary) {
  const auto settled_face = [&](std::size_t i, std::ptrdiff_t step) -> std::optional<BuiltinFont> {
    for (auto j = static_cast<std::ptrdiff_t>(i) + step; j >= 0 && j < std::ptrdiff_t(faces.size()); j += step) {
      if (faces[j] & kUnsettled) continue;
      const auto face = static_cast<BuiltinFont>(faces[j]);
      if (face == primary || face == BuiltinFont::Emoji) return std::nullopt;
      return face;
    }
    return std::nullopt;
  };
  for (std::size_t i = 0; i < faces.size(); ++i) {
    if (!(faces[i] & kUnsettled)) continue;
    const std::string_view cluster(text.data() + bounds[i], bounds[i + 1] - bounds[i]);
    std::optional<BuiltinFont> chosen;
    for (auto near : {settled_face(i, -1), settled_face(i, 1)}) {
      if (near && face_maps(e, *near, cluster)) {
        chosen = near;
        break;
      }
    }
    if (!chosen) {
      for (BuiltinFont face : kSharedCharacterFaces) {
        if (face_maps(e, face, cluster)) {
          chosen = face;
          break;
        }
      }
    }
    // Settled left to right, so a row of them follows the run before it.
    faces[i] = static_cast<std::uint8_t>(chosen.value_or(primary));
  }
}

/// choose_face_bits with the answers for one-character clusters remembered.
/// The answer depends only on the carried faces, which every engine shares,
/// so this thread keeps it across engines.
std::uint8_t cluster_face(const GlyphEngine::Impl& e, std::string_view cluster, BuiltinFont primary) {
  std::size_t pos = 0;
  const char32_t cp = cluster.empty() ? 0 : next_cp(cluster, pos);
  if (pos != cluster.size() || cp == 0xFFFD) return choose_face_bits(e, cluster, primary);
  struct Slot {
    std::uint32_t key = 0;  // code point and primary face; 0 is empty
    std::uint8_t face = 0;
  };
  constexpr std::size_t kSlots = 4096;
  thread_local std::unique_ptr<Slot[]> slots;
  if (!slots) slots.reset(new Slot[kSlots]);
  const std::uint32_t key = (std::uint32_t(cp) << 4 | std::uint32_t(primary)) + 1;
  Slot& slot = slots[(key * 2654435761u) >> 20 & (kSlots - 1)];
  if (slot.key != key) {
    slot.key = key;
    slot.face = choose_face_bits(e, cluster, primary);
  }
  return slot.face;
}

// Both compare a block at a time before the byte where the texts part: a
// long paragraph is compared with its last few versions at every key.
constexpr std::size_t kCompareBlock = 64;

/// How many bytes `a` and `b` begin with alike.
std::size_t common_prefix(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  while (i + kCompareBlock <= n && std::memcmp(a.data() + i, b.data() + i, kCompareBlock) == 0) i += kCompareBlock;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

/// How many bytes `a` and `b` end with alike.
std::size_t common_suffix(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  const char* ae = a.data() + a.size();
  const char* be = b.data() + b.size();
  std::size_t i = 0;
  while (i + kCompareBlock <= n &&
         std::memcmp(ae - i - kCompareBlock, be - i - kCompareBlock, kCompareBlock) == 0)
    i += kCompareBlock;
  while (i < n && ae[-1 - static_cast<std::ptrdiff_t>(i)] == be[-1 - static_cast<std::ptrdiff_t>(i)]) ++i;
  return i;
}

bool is_ascii(std::string_view s) {
  for (unsigned char ch : s)
    if (ch >= 0x80) return false;
  return true;
}

}  // namespace

hb_language_t shaping_language() {
  // A fixed language keeps shaping independent of the process locale; it is
  // looked up once, as HarfBuzz interns it under a lock.
  static const hb_language_t language = hb_language_from_string("en-US", -1);
  return language;
}

std::optional<BuiltinFont> script_face_for(char32_t c) {
  struct R { char32_t lo, hi; BuiltinFont face; };
  static constexpr R table[] = {
      {0x0590, 0x05FF, BuiltinFont::Hebrew}, {0xFB1D, 0xFB4F, BuiltinFont::Hebrew},
      {0x0600, 0x06FF, BuiltinFont::Arabic}, {0x0750, 0x077F, BuiltinFont::Arabic},
      {0x08A0, 0x08FF, BuiltinFont::Arabic}, {0xFB50, 0xFDFF, BuiltinFont::Arabic},
      {0xFE70, 0xFEFF, BuiltinFont::Arabic},
      {0x0900, 0x097F, BuiltinFont::Devanagari}, {0xA8E0, 0xA8FF, BuiltinFont::Devanagari},
      {0x0980, 0x09FF, BuiltinFont::Bengali},
      {0x0A00, 0x0A7F, BuiltinFont::Gurmukhi},
      {0x0A80, 0x0AFF, BuiltinFont::Gujarati},
      {0x1100, 0x11FF, BuiltinFont::Korean}, {0x3130, 0x318F, BuiltinFont::Korean},
      {0xA960, 0xA97F, BuiltinFont::Korean}, {0xAC00, 0xD7FF, BuiltinFont::Korean},
      {0x3040, 0x30FF, BuiltinFont::Japanese}, {0x31F0, 0x31FF, BuiltinFont::Japanese},
      {0xFF66, 0xFF9F, BuiltinFont::Japanese},
      {0x3100, 0x312F, BuiltinFont::TraditionalChinese}, {0x31A0, 0x31BF, BuiltinFont::TraditionalChinese},
      {0x3400, 0x4DBF, BuiltinFont::SimplifiedChinese}, {0x4E00, 0x9FFF, BuiltinFont::SimplifiedChinese},
      {0xF900, 0xFAFF, BuiltinFont::SimplifiedChinese}, {0x20000, 0x2A6DF, BuiltinFont::SimplifiedChinese},
      {0x2A700, 0x2B73F, BuiltinFont::SimplifiedChinese}, {0x2B740, 0x2B81F, BuiltinFont::SimplifiedChinese},
      {0x2B820, 0x2CEAF, BuiltinFont::SimplifiedChinese}, {0x2CEB0, 0x2EBEF, BuiltinFont::SimplifiedChinese},
      {0x30000, 0x323AF, BuiltinFont::SimplifiedChinese},
  };
  for (const auto& r : table)
    if (c >= r.lo && c <= r.hi) return r.face;
  return std::nullopt;
}

std::vector<FaceRun> split_face_runs(const GlyphEngine& engine, std::string_view text, BuiltinFont primary) {
  if (text.empty()) return {};
  if (is_ascii(text)) return {FaceRun{0, text.size(), primary}};
  return split_face_runs(engine, text, primary, grapheme_boundaries(text));
}

std::vector<FaceRun> split_face_runs(const GlyphEngine& engine, std::string_view text, BuiltinFont primary,
                                     std::span<const std::size_t> bounds) {
  std::vector<FaceRun> runs;
  split_face_runs(engine, text, primary, bounds, runs);
  return runs;
}

void split_face_runs(const GlyphEngine& engine, std::string_view text, BuiltinFont primary,
                     std::span<const std::size_t> bounds, std::vector<FaceRun>& runs) {
  runs.clear();
  if (text.empty()) return;
  if (is_ascii(text)) {
    runs.push_back(FaceRun{0, text.size(), primary});
    return;
  }
  // Most clusters of most texts are one ASCII character. Like cluster_face,
  // this thread keeps their faces across calls and engines.
  static constexpr std::uint8_t kUnknown = 0xFF;
  thread_local std::array<std::array<std::uint8_t, 128>, kBuiltinFontCount> known_ascii_faces = [] {
    std::array<std::array<std::uint8_t, 128>, kBuiltinFontCount> faces;
    for (auto& f : faces) f.fill(kUnknown);
    return faces;
  }();
  std::array<std::uint8_t, 128>& ascii_faces = known_ascii_faces[std::size_t(primary)];
  thread_local std::vector<std::uint8_t> faces;
  faces.clear();
  bool unsettled = false;
  for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
    const std::size_t start = bounds[i], end = bounds[i + 1];
    const std::string_view cluster(text.data() + start, end - start);
    std::uint8_t face;
    if (const auto c = static_cast<unsigned char>(cluster[0]); cluster.size() == 1 && c < 0x80) {
      // Controls stay with the primary face; only shared non-ASCII characters move.
      if (ascii_faces[c] == kUnknown) ascii_faces[c] = choose_face_bits(engine.impl(), cluster, primary) & ~kUnsettled;
      face = ascii_faces[c];
    } else {
      face = cluster_face(engine.impl(), cluster, primary);
    }
    unsettled |= (face & kUnsettled) != 0;
    faces.push_back(face);
  }
  if (unsettled) settle_shared_clusters(engine.impl(), text, bounds, faces, primary);
  std::size_t run_start = 0;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const auto face = static_cast<BuiltinFont>(faces[i] & ~kUnsettled);
    if (i == 0) continue;
    if (face != static_cast<BuiltinFont>(faces[i - 1] & ~kUnsettled)) {
      runs.push_back({run_start, bounds[i], static_cast<BuiltinFont>(faces[i - 1] & ~kUnsettled)});
      run_start = bounds[i];
    }
  }
  if (!faces.empty()) runs.push_back({run_start, bounds.back(), static_cast<BuiltinFont>(faces.back() & ~kUnsettled)});
}

std::vector<ShapedGlyph> shape_run_single_face(GlyphEngine& engine, BuiltinFont font, FontWeight weight,
                                               float font_size, std::string_view run, std::uint64_t run_offset) {
  std::vector<ShapedGlyph> out;
  if (run.empty()) return out;
  FaceFile& file = engine.impl().face(font, weight);
  const WeightedFont hb(file, weight);
  // One buffer per thread: a paragraph is shaped in many short pieces.
  struct BufferDeleter {
    void operator()(hb_buffer_t* b) const { hb_buffer_destroy(b); }
  };
  thread_local std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb_buffer_create());
  hb_buffer_t* buf = buffer.get();
  hb_buffer_clear_contents(buf);
  // Each character keeps its own cluster unless a ligature or reordering
  // joins them: the layout cuts lines between clusters and a break may fall
  // between a base and a mark (a mark after a space or a control stands alone).
  hb_buffer_set_cluster_level(buf, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
  hb_buffer_add_utf8(buf, run.data(), int(run.size()), 0, int(run.size()));
  hb_buffer_set_language(buf, shaping_language());
  hb_buffer_guess_segment_properties(buf);
  const bool rtl = hb_buffer_get_direction(buf) == HB_DIRECTION_RTL;
  hb_shape(hb.get(), buf, nullptr, 0);
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
  count_glyphs_shaped(n);
  const float scale = std::max(font_size, 1.0f) / float(file.upem);
  out.reserve(n);
  for (unsigned i = 0; i < n; ++i) {
    ShapedGlyph g;
    g.text_offset = run_offset + info[i].cluster;
    g.glyph_id = info[i].codepoint;
    if (g.glyph_id == 0) {
      // Ask the same file's character map: static weights may number glyphs differently.
      std::size_t p = info[i].cluster;
      if (auto cp = decode_code_point(run, p)) {
        hb_codepoint_t gid = 0;
        if (hb_font_get_nominal_glyph(file.hb_font, *cp, &gid) ||
            (*cp < 256 && hb_font_get_nominal_glyph(file.hb_font, 0xF000 + *cp, &gid)))
          g.glyph_id = gid;
      }
    }
    g.advance = float(pos[i].x_advance) * scale;
    g.offset_x = float(pos[i].x_offset) * scale;
    g.offset_y = float(pos[i].y_offset) * scale;
    g.font = font;
    g.right_to_left = rtl;
    out.push_back(g);
  }
  return out;
}

ShapedGlyphs shape_paragraph(GlyphEngine& engine, std::string_view paragraph, float font_size,
                             BuiltinFont primary, FontWeight weight) {
  auto& e = engine.impl();
  // The paragraph shaped before in the same face and size that begins and
  // ends with the most of this one, usually this paragraph before its last
  // edit.
  std::shared_ptr<const ShapedGlyphList> earlier_glyphs;
  std::shared_ptr<const std::vector<ShapedPieceSpan>> earlier_pieces;
  EarlierShaping earlier;
  {
    std::lock_guard lock(e.paragraph_mutex);
    std::size_t compared = 0;
    for (auto it = e.paragraphs.begin(); it != e.paragraphs.end(); ++it) {
      if (it->font_size != font_size || it->primary != primary || it->weight != weight) continue;
      if (it->text == paragraph) {
        ParagraphCacheEntry hit = std::move(*it);
        e.paragraphs.erase(it);
        e.paragraphs.push_front(std::move(hit));
        return e.paragraphs.front().glyphs;
      }
      if (compared++ >= kEarlierCandidates || !it->pieces) continue;
      const std::string_view before = it->text;
      const std::size_t common = common_prefix(paragraph, before);
      const std::size_t rest = std::min(paragraph.size(), before.size()) - common;
      const std::size_t common_end = common_suffix(paragraph.substr(paragraph.size() - rest), before.substr(before.size() - rest));
      if (common + common_end > earlier.common + earlier.common_end) {
        earlier_glyphs = it->glyphs;
        earlier_pieces = it->pieces;
        earlier.common = common;
        earlier.common_end = common_end;
        earlier.moved = paragraph.size() - before.size();  // modulo 2^64
      }
    }
  }
  earlier.size = paragraph.size();
  earlier.glyphs = earlier_glyphs.get();
  earlier.pieces = earlier_pieces.get();
  auto glyphs = std::make_shared<ShapedGlyphList>();
  auto pieces = std::make_shared<std::vector<ShapedPieceSpan>>();
  glyphs->reserve(paragraph.size());  // at most one glyph per byte in nearly every text
  for (const FaceRun& run : split_face_runs(engine, paragraph, primary)) {
    shape_run_in_pieces(engine, run.font, weight, font_size, paragraph, run.start, run.end, *glyphs, *pieces,
                        earlier_pieces ? &earlier : nullptr);
  }
  const std::uint64_t estimate = paragraph.size() + 32ull * glyphs->size() + sizeof(ShapedPieceSpan) * pieces->size();
  ShapedGlyphs shared = std::move(glyphs);
  if (!paragraph.empty() && estimate <= kParagraphCacheBytes) {
    std::lock_guard lock(e.paragraph_mutex);
    while (!e.paragraphs.empty() &&
           (e.paragraphs.size() >= kParagraphCacheEntries || e.paragraph_bytes + estimate > kParagraphCacheBytes)) {
      e.paragraph_bytes -= e.paragraphs.back().estimate;
      e.paragraphs.pop_back();
    }
    e.paragraphs.push_front(
        ParagraphCacheEntry{std::string(paragraph), shared, std::move(pieces), font_size, primary, weight, estimate});
    e.paragraph_bytes += estimate;
  }
  return shared;
}

}  // namespace qim::vantrel_glyph
