// Rich layout, in four steps per paragraph: itemise (attribute segments, bidi
// level runs, fallback faces), shape each item, break lines on ICU line-break
// opportunities (or between clusters), and reorder each line visually.
//
// Sections: shaped data and cache; itemisation and shaping; line filling;
// emitting lines.

#include "vantrelGlyph/rich_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include <unicode/ubidi.h>
#include <unicode/uchar.h>

#include "base/fatal.h"
#include "vantrelGlyph/code_point.h"
#include "vantrelGlyph/engine_internal.h"
#include "vantrelGlyph/grapheme.h"
#include "vantrelGlyph/layout_common.h"
#include "vantrelGlyph/line_breaks.h"
#include "vantrelGlyph/paragraph_shaping.h"
#include "vantrelGlyph/recycled_block.h"
#include "vantrelGlyph/shaping_count.h"
#include "vantrelGlyph/text_layout.h"
#include "vantrelGlyph/weighted_font.h"

namespace qim::vantrel_glyph {

// ---- shaped data and cache ---------------------------------------------

namespace {

constexpr std::size_t kShapedBufferEntries = 256;
constexpr std::uint64_t kShapedBufferBytes = 33554432;

struct Attrs {
  float font_size = 1;
  float line_height = 1;
  FontFamily family = FontFamily::Sans;
  FontWeight weight = FontWeight::Normal;
  FontStyle style = FontStyle::Normal;
  std::uint32_t metadata = 0;  // span index + 1, 0 for the defaults
};

// Offsets are 32-bit: layout takes at most 4 GiB of text. The shaped data is
// kept compact and in one exactly sized array per kind, because a cold layout
// writes all of it to memory the process has not touched yet.
struct RichGlyph {
  std::uint32_t cluster = 0;  // absolute byte offset
  std::uint32_t glyph_id = 0;
  float advance = 0;
  float offset_x = 0;
  float offset_y = 0;
};

/// One shaped item: a range with one face, one set of attributes and one bidi level.
struct RichRun {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::uint32_t glyph_begin = 0;  // its glyphs in the paragraph's list, visual
  std::uint32_t glyph_end = 0;    // order within the run, as shaped
  std::uint8_t level = 0;
  BuiltinFont font = BuiltinFont::SansRegular;
  Attrs attrs;
  float ascent = 0;
  float descent = 0;  // positive, below the baseline
};

/// A cluster in logical order: the unit lines are filled with.
struct Unit {
  static constexpr std::uint8_t kSpace = 1;         // stretched when justified
  static constexpr std::uint8_t kHangs = 2;         // may pass the line end instead of forcing a break
  static constexpr std::uint8_t kClusterStart = 4;  // begins a grapheme cluster: a long word may be cut here
  static constexpr std::uint8_t kBreakAfter = 8;    // a line-break opportunity follows it
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  float width = 0;
  std::uint32_t run = 0;
  std::uint8_t flags = 0;
  bool space() const { return flags & kSpace; }
  bool hangs() const { return flags & kHangs; }
  bool cluster_start() const { return flags & kClusterStart; }
  bool break_after() const { return flags & kBreakAfter; }
};

struct RichParagraph {
  std::size_t start = 0;
  std::size_t end = 0;
  std::uint8_t base_level = 0;
  Attrs first_attrs;
  float empty_ascent = 0;
  float empty_descent = 0;
  // Views into the shaped buffer's storage.
  std::span<const RichRun> runs;
  std::span<const RichGlyph> glyphs;
  std::span<const Unit> units;

  std::span<const RichGlyph> run_glyphs(const RichRun& run) const {
    return glyphs.subspan(run.glyph_begin, run.glyph_end - run.glyph_begin);
  }
};

struct ShapedBuffer {
  std::string text;
  std::vector<TextSpan> spans;
  FontFamily family;
  FontWeight weight;
  FontStyle style;
  TextAlign align;
  float font_size;
  float line_height;
  std::vector<RichParagraph> paragraphs;
  RecycledBlock storage;  // every paragraph's runs, glyphs and units
  std::uint64_t estimate = 0;
};

struct Segment {
  std::size_t start, end;
  Attrs attrs;
};

struct LineRange {
  std::size_t first, last;  // units [first, last)
};

struct Piece {
  std::size_t run;
  std::size_t start, end;  // byte range of the run inside the line
  std::uint8_t level;
};

/// How many runs, glyphs and units each paragraph added to the scratch lists.
struct ParagraphCounts {
  std::size_t runs = 0, glyphs = 0, units = 0;
};

/// Working storage of one layout, kept by each thread between layouts so a
/// layout does not fault in fresh memory for its intermediate lists. Only
/// what a layout computes from scratch lives here; nothing is reused as a
/// result.
struct RichScratch {
  std::vector<Segment> segments;
  std::vector<BreakKind> kinds;
  std::vector<ParagraphRange> paragraphs;
  std::vector<std::size_t> boundaries;
  std::vector<std::size_t> piece_bounds;
  std::vector<FaceRun> face_runs;
  std::vector<std::uint8_t> levels;
  std::u16string utf16;
  std::vector<std::uint32_t> utf16_bytes;  // UTF-16 index to byte offset
  std::vector<std::size_t> islands;        // start and end of each stretch bidi resolves
  std::vector<RichRun> runs;
  std::vector<RichGlyph> glyphs;
  std::vector<Unit> units;
  std::vector<LineRange> lines;
  std::vector<Piece> pieces;
  std::vector<ParagraphCounts> counts;
  std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer{hb_buffer_create(), hb_buffer_destroy};
  std::unique_ptr<UBiDi, decltype(&ubidi_close)> bidi{ubidi_open(), ubidi_close};

  std::size_t bytes() const {
    return segments.capacity() * sizeof(Segment) + kinds.capacity() + paragraphs.capacity() * sizeof(ParagraphRange) +
           (boundaries.capacity() + piece_bounds.capacity() + islands.capacity()) * sizeof(std::size_t) +
           face_runs.capacity() * sizeof(FaceRun) + levels.capacity() + utf16.capacity() * 2 +
           utf16_bytes.capacity() * 4 + runs.capacity() * sizeof(RichRun) + glyphs.capacity() * sizeof(RichGlyph) +
           units.capacity() * sizeof(Unit) + lines.capacity() * sizeof(LineRange) + pieces.capacity() * sizeof(Piece) +
           counts.capacity() * sizeof(ParagraphCounts);
  }
};

/// This thread's scratch; a very long text's storage is let go afterwards.
class ScratchUse {
 public:
  ScratchUse() {
    if (!slot()) slot() = std::make_unique<RichScratch>();
    m_scratch = slot().get();
  }
  ~ScratchUse() {
    constexpr std::size_t kKeptBytes = 4194304;
    if (m_scratch->bytes() > kKeptBytes) slot().reset();
  }
  ScratchUse(const ScratchUse&) = delete;
  ScratchUse& operator=(const ScratchUse&) = delete;
  RichScratch& operator*() const { return *m_scratch; }

 private:
  static std::unique_ptr<RichScratch>& slot() {
    thread_local std::unique_ptr<RichScratch> scratch;
    return scratch;
  }
  RichScratch* m_scratch;
};

bool same_layout_spans(std::span<const TextSpan> a, std::span<const TextSpan> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].start != b[i].start || a[i].end != b[i].end || a[i].family != b[i].family ||
        a[i].weight != b[i].weight || a[i].style != b[i].style || a[i].metrics != b[i].metrics)
      return false;
  }
  return true;
}

}  // namespace

struct RichLayoutState {
  std::deque<std::unique_ptr<ShapedBuffer>> cache;
  std::uint64_t total = 0;
};

void RichLayoutStateDeleter::operator()(RichLayoutState* state) const { delete state; }

namespace {

RichLayoutState& rich_state(GlyphEngine::Impl& e) {
  if (!e.rich) e.rich.reset(new RichLayoutState);
  return *e.rich;
}

// ---- itemisation and shaping --------------------------------------------

bool is_char_boundary(std::string_view text, std::uint64_t at) {
  if (at > text.size()) return false;
  if (at == text.size()) return true;
  return (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

void build_segments(const TextLayoutRequest& req, std::vector<std::size_t>& bounds, std::vector<Segment>& segs) {
  Attrs defaults;
  defaults.font_size = req.font_size;
  defaults.line_height = req.line_height;
  defaults.family = req.family;
  defaults.weight = req.weight;
  defaults.style = req.style;
  bounds.assign({0, req.text.size()});
  for (const auto& s : req.spans) {
    for (std::uint64_t b : {s.start, s.end})
      if (b > 0 && b < req.text.size() && is_char_boundary(req.text, b)) bounds.push_back(b);
  }
  std::sort(bounds.begin(), bounds.end());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  segs.clear();
  for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
    Segment seg{bounds[i], bounds[i + 1], defaults};
    for (std::size_t k = req.spans.size(); k-- > 0;) {
      const auto& s = req.spans[k];
      if (s.start <= seg.start && s.end >= seg.end && s.start < s.end) {
        seg.attrs.family = s.family;
        seg.attrs.weight = s.weight;
        seg.attrs.style = s.style;
        if (s.metrics) {
          seg.attrs.font_size = finite_at_least(s.metrics->font_size, 1.0f);
          seg.attrs.line_height = finite_at_least(s.metrics->line_height, seg.attrs.font_size);
        }
        seg.attrs.metadata = static_cast<std::uint32_t>(k + 1);
        break;
      }
    }
    segs.push_back(seg);
  }
  if (segs.empty()) segs.push_back(Segment{0, 0, defaults});
}

BuiltinFont face_for_attrs(const Attrs& a) {
  // Oblique is drawn with the italic face, as the rich path sets it italic.
  if (a.family == FontFamily::Monospace) return BuiltinFont::Monospace;
  if (a.style != FontStyle::Normal) return BuiltinFont::SansItalic;
  return a.weight == FontWeight::Normal ? BuiltinFont::SansRegular : BuiltinFont::SansVariable;
}

/// Font-unit extents of each face and weight, read once per shaped text.
class ExtentsTable {
 public:
  const FontUnitExtents& get(FaceFile& face, FontWeight weight) {
    for (const auto& [f, w, e] : m_known)
      if (f == &face && w == weight) return e;
    m_known.push_back({&face, weight, font_unit_extents(face, weight)});
    return std::get<2>(m_known.back());
  }

 private:
  std::vector<std::tuple<const FaceFile*, FontWeight, FontUnitExtents>> m_known;
};

void face_extents(ExtentsTable& table, FaceFile& face, FontWeight weight, float font_size, float& ascent,
                  float& descent) {
  const FontUnitExtents& units = table.get(face, weight);
  const float scale = font_size / float(face.upem);
  ascent = float(units.ascender) * scale;
  descent = std::fabs(float(units.descender) * scale);
}

/// Shapes one run in `buf`, a buffer reused across the runs of a text so its
/// storage is allocated once, appending its glyphs to `glyphs`.
void shape_run(GlyphEngine::Impl& e, ExtentsTable& extents, std::string_view text, RichRun& run, hb_buffer_t* buf,
               std::vector<RichGlyph>& glyphs) {
  FaceFile& face = e.face(run.font, run.attrs.weight);
  const WeightedFont font(face, run.attrs.weight);
  hb_buffer_clear_contents(buf);
  // Characters keep their own clusters (see shape_run_single_face): line
  // breaks may fall between a base and its marks.
  hb_buffer_set_cluster_level(buf, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
  // The whole text is context so that joining scripts join across item edges.
  hb_buffer_add_utf8(buf, text.data(), int(text.size()), unsigned(run.start), int(run.end - run.start));
  hb_buffer_set_direction(buf, (run.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_language(buf, shaping_language());
  hb_buffer_guess_segment_properties(buf);
  hb_shape(font.get(), buf, nullptr, 0);
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
  count_glyphs_shaped(n);
  const float scale = run.attrs.font_size / float(face.upem);
  run.glyph_begin = std::uint32_t(glyphs.size());
  glyphs.resize(glyphs.size() + n);
  RichGlyph* out = glyphs.data() + run.glyph_begin;
  for (unsigned i = 0; i < n; ++i) {
    out[i].glyph_id = info[i].codepoint;
    out[i].cluster = info[i].cluster;
    out[i].advance = float(pos[i].x_advance) * scale;
    out[i].offset_x = float(pos[i].x_offset) * scale;
    out[i].offset_y = float(pos[i].y_offset) * scale;
  }
  run.glyph_end = std::uint32_t(glyphs.size());
  face_extents(extents, face, run.attrs.weight, run.attrs.font_size, run.ascent, run.descent);
}

/// Resolves the bidi levels of `part` into `levels` (one per byte), at
/// paragraph level `para_level` (or the level its first strong character
/// gives, for UBIDI_DEFAULT_LTR); returns the paragraph level.
std::uint8_t resolve_levels(std::string_view part, UBiDiLevel para_level, std::uint8_t* levels, RichScratch& scratch) {
  std::u16string& u16 = scratch.utf16;
  std::vector<std::uint32_t>& byte_of = scratch.utf16_bytes;
  u16.clear();
  byte_of.clear();
  std::size_t pos = 0;
  while (pos < part.size()) {
    const std::size_t at = pos;
    if (static_cast<unsigned char>(part[at]) < 0x80) {
      u16.push_back(char16_t(part[at]));
      byte_of.push_back(std::uint32_t(at));
      ++pos;
      continue;
    }
    auto cp = decode_code_point(part, pos);
    char32_t c = cp ? *cp : 0xFFFD;
    if (!cp) pos = at + 1;
    if (c >= 0x10000) {
      c -= 0x10000;
      u16.push_back(char16_t(0xD800 + (c >> 10)));
      u16.push_back(char16_t(0xDC00 + (c & 0x3FF)));
      byte_of.push_back(std::uint32_t(at));
      byte_of.push_back(std::uint32_t(at));
    } else {
      u16.push_back(char16_t(c));
      byte_of.push_back(std::uint32_t(at));
    }
  }
  UErrorCode status = U_ZERO_ERROR;
  UBiDi* bidi = scratch.bidi.get();
  ubidi_setPara(bidi, reinterpret_cast<const UChar*>(u16.data()), int32_t(u16.size()), para_level, nullptr, &status);
  if (U_FAILURE(status)) return 0;
  const UBiDiLevel* lv = ubidi_getLevels(bidi, &status);
  if (U_FAILURE(status)) return 0;
  for (std::size_t i = 0; i < u16.size(); ++i) {
    const std::size_t b = byte_of[i];
    const std::size_t e = i + 1 < byte_of.size() ? byte_of[i + 1] : part.size();
    for (std::size_t k = b; k < std::max(e, b + 1) && k < part.size(); ++k) levels[k] = lv[i];
  }
  return ubidi_getParaLevel(bidi);
}

/// The stretches of a left-to-right paragraph whose levels need resolving:
/// each runs from the last left-to-right letter before a right-to-left
/// character or Arabic number through the next left-to-right letter. Without
/// explicit embeddings, isolates, paragraph separators or paired brackets a
/// letter of the paragraph's direction cuts every dependency between what
/// lies before and after it (the weak and neutral rules look only as far as
/// the nearest strong character), and everything outside the stretches is
/// at level 0. False when the paragraph is right to left or holds any of
/// those characters: then it is resolved whole.
bool left_to_right_islands(std::string_view para, std::vector<std::size_t>& islands) {
  islands.clear();
  std::size_t last_letter = 0;  // where the last left-to-right letter starts
  bool seen_letter = false;
  bool in_island = false;
  std::size_t pos = 0;
  while (pos < para.size()) {
    const std::size_t at = pos;
    const auto lead = static_cast<unsigned char>(para[at]);
    UCharDirection dir;
    if (lead < 0x80) {
      ++pos;
      if ((lead | 0x20) >= 'a' && (lead | 0x20) <= 'z') {
        dir = U_LEFT_TO_RIGHT;
      } else if (lead == '(' || lead == ')' || lead == '[' || lead == ']' || lead == '{' || lead == '}' ||
                 (lead >= 0x1C && lead <= 0x1E)) {
        return false;
      } else {
        continue;  // digits, punctuation, spaces and controls: weak or neutral
      }
    } else {
      const auto cp = decode_code_point(para, pos);
      if (!cp) {
        pos = at + 1;
        continue;  // shaped and resolved as U+FFFD, a neutral
      }
      dir = u_charDirection(static_cast<UChar32>(*cp));
      if (dir == U_OTHER_NEUTRAL &&
          u_getIntPropertyValue(static_cast<UChar32>(*cp), UCHAR_BIDI_PAIRED_BRACKET_TYPE) != U_BPT_NONE)
        return false;
    }
    switch (dir) {
      case U_LEFT_TO_RIGHT:
        if (in_island) {
          // The stretch takes the letter too, so nothing the rules treat
          // specially at a paragraph's end (trailing white space, formatting
          // characters) lies at its end.
          islands.push_back(pos);
          in_island = false;
        }
        last_letter = at;
        seen_letter = true;
        break;
      case U_RIGHT_TO_LEFT:
      case U_RIGHT_TO_LEFT_ARABIC:
        if (!seen_letter) return false;  // the paragraph is right to left
        [[fallthrough]];
      case U_ARABIC_NUMBER:
        if (!in_island) {
          islands.push_back(seen_letter ? last_letter : 0);
          in_island = true;
        }
        break;
      case U_LEFT_TO_RIGHT_EMBEDDING:
      case U_LEFT_TO_RIGHT_OVERRIDE:
      case U_RIGHT_TO_LEFT_EMBEDDING:
      case U_RIGHT_TO_LEFT_OVERRIDE:
      case U_POP_DIRECTIONAL_FORMAT:
      case U_LEFT_TO_RIGHT_ISOLATE:
      case U_RIGHT_TO_LEFT_ISOLATE:
      case U_FIRST_STRONG_ISOLATE:
      case U_POP_DIRECTIONAL_ISOLATE:
      case U_BLOCK_SEPARATOR:
        return false;
      default: break;
    }
  }
  if (in_island) islands.push_back(para.size());
  return true;
}

/// Bidi level of every byte of the paragraph, into the scratch's levels.
void bidi_levels(std::string_view para, std::uint8_t& base_level, RichScratch& scratch) {
  std::vector<std::uint8_t>& levels = scratch.levels;
  levels.assign(para.size(), 0);
  base_level = 0;
  // Most mixed text is a left-to-right paragraph with a few right-to-left
  // words: only the stretches around them go through the bidi algorithm
  // (none for text without any).
  if (left_to_right_islands(para, scratch.islands)) {
    for (std::size_t i = 0; i + 1 < scratch.islands.size(); i += 2) {
      const std::size_t a = scratch.islands[i], b = scratch.islands[i + 1];
      resolve_levels(para.substr(a, b - a), 0, levels.data() + a, scratch);
    }
    return;
  }
  if (!has_right_to_left(para)) return;
  base_level = resolve_levels(para, UBIDI_DEFAULT_LTR, levels.data(), scratch);
}

/// Whether HarfBuzz keeps the character at `at` with the one before it when it
/// reverses the clusters of a right-to-left run in a left-to-right script
/// (spaces, symbols, controls set right to left): a mark, a joiner, an emoji
/// modifier or a tag. Such a pair becomes one cluster there, whatever the
/// character cluster level asks.
bool joins_previous_when_reversed(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0xC0) return false;  // ASCII, or inside a character
  std::size_t p = at;
  const auto cp = decode_code_point(text, p);
  if (!cp) return false;
  const char32_t c = *cp;
  const auto type = u_charType(static_cast<UChar32>(c));
  return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK ||
         c == 0x200C || c == 0x200D || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F) ||
         c == 0xFF9E || c == 0xFF9F;
}

bool is_space_cp(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return lead == ' ' || lead == '\t';
  std::size_t p = at;
  auto cp = decode_code_point(text, p);
  return cp && (*cp == ' ' || *cp == '\t' || *cp == 0x3000 || *cp == 0xA0 || (*cp >= 0x2000 && *cp <= 0x200A));
}

RichParagraph shape_paragraph_rich(GlyphEngine& engine, ExtentsTable& extents, std::string_view text,
                                   std::size_t start, std::size_t end, RichScratch& scratch) {
  GlyphEngine::Impl& e = engine.impl();
  const std::vector<Segment>& segs = scratch.segments;
  RichParagraph p;
  p.start = start;
  p.end = end;
  const std::string_view para = text.substr(start, end - start);
  for (const auto& s : segs)
    if (s.end > start || (s.start == start && s.end == start)) {
      p.first_attrs = s.attrs;
      break;
    }
  face_extents(extents, e.face(face_for_attrs(p.first_attrs), p.first_attrs.weight), p.first_attrs.weight,
               p.first_attrs.font_size, p.empty_ascent, p.empty_descent);
  if (para.empty()) return p;

  std::uint8_t base = 0;
  bidi_levels(para, base, scratch);
  const std::vector<std::uint8_t>& levels = scratch.levels;
  p.base_level = base;
  std::vector<std::size_t>& boundaries = scratch.boundaries;
  grapheme_boundaries(para, boundaries);
  std::vector<std::size_t>& piece_bounds = scratch.piece_bounds;
  // The text's runs, glyphs and units gather in the scratch lists; the
  // paragraph's own indices count from its first entries there.
  std::vector<RichRun>& runs = scratch.runs;
  std::vector<RichGlyph>& glyphs = scratch.glyphs;
  const std::size_t run_base = runs.size(), glyph_base = glyphs.size();
  // Items: cut at segment edges and level changes, then by fallback face.
  for (const auto& seg : segs) {
    const std::size_t a = std::max(seg.start, start), b = std::min(seg.end, end);
    if (a >= b) continue;
    std::size_t i = a;
    while (i < b) {
      const bool rtl = (levels[i - start] & 1) != 0;
      // A right-to-left item also ends where a line may end or a cluster
      // starts before a character the shaper would join to its neighbour
      // when reversing (a mark after a space or a control), so that the
      // break stays between two clusters.
      auto split_here = [&](std::size_t at) {
        return rtl && joins_previous_when_reversed(text, at) &&
               (scratch.kinds[at] == BreakKind::Allowed ||
                std::binary_search(boundaries.begin(), boundaries.end(), at - start));
      };
      std::size_t j = i + 1;
      while (j < b && levels[j - start] == levels[i - start] && !split_here(j)) ++j;
      const std::string_view piece = text.substr(i, j - i);
      // The paragraph's cluster boundaries inside the piece; its edges too.
      piece_bounds.assign(1, 0);
      const auto first = std::upper_bound(boundaries.begin(), boundaries.end(), i - start);
      for (auto it = first; it != boundaries.end() && *it + start < j; ++it) piece_bounds.push_back(*it + start - i);
      piece_bounds.push_back(j - i);
      split_face_runs(engine, piece, face_for_attrs(seg.attrs), piece_bounds, scratch.face_runs);
      for (const FaceRun& fr : scratch.face_runs) {
        RichRun run;
        run.start = std::uint32_t(i + fr.start);
        run.end = std::uint32_t(i + fr.end);
        run.level = levels[i - start];
        run.font = fr.font;
        run.attrs = seg.attrs;
        shape_run(e, extents, text, run, scratch.buffer.get(), glyphs);
        run.glyph_begin -= std::uint32_t(glyph_base);
        run.glyph_end -= std::uint32_t(glyph_base);
        runs.push_back(run);
      }
      i = j;
    }
  }
  // Units: clusters in logical order.
  std::vector<Unit>& units = scratch.units;
  const std::size_t unit_base = units.size();
  for (std::size_t r = run_base; r < runs.size(); ++r) {
    const RichRun& run = runs[r];
    const std::size_t first_unit = units.size();
    // Shaped clusters are monotone (rising, or falling right to left), so a
    // cluster's glyphs are neighbours and the run read backwards when right
    // to left gives the clusters in logical order.
    auto add = [&](const RichGlyph& g) {
      if (units.size() > first_unit && units.back().start == g.cluster) {
        units.back().width += g.advance;
        return;
      }
      Unit u;
      u.start = g.cluster;
      u.width = g.advance;
      u.flags = std::uint8_t((is_space_cp(text, u.start) ? Unit::kSpace : 0) |
                             (hangs_at_line_end(text, u.start) ? Unit::kHangs : 0));
      u.run = std::uint32_t(r - run_base);
      units.push_back(u);
    };
    const auto run_glyphs =
        std::span<const RichGlyph>(glyphs).subspan(glyph_base + run.glyph_begin, run.glyph_end - run.glyph_begin);
    if (run.level & 1) {
      for (auto it = run_glyphs.rbegin(); it != run_glyphs.rend(); ++it) add(*it);
    } else {
      for (const RichGlyph& g : run_glyphs) add(g);
    }
    for (std::size_t u = first_unit; u < units.size(); ++u)
      units[u].end = u + 1 < units.size() ? units[u + 1].start : run.end;
  }
  // Breaks between units come from the line-break rules; mandatory ones
  // already ended the paragraph.
  std::size_t next_boundary = 0;
  for (std::size_t k = unit_base; k < units.size(); ++k) {
    Unit& u = units[k];
    if (scratch.kinds[u.end] == BreakKind::Allowed) u.flags |= Unit::kBreakAfter;
    while (next_boundary < boundaries.size() && boundaries[next_boundary] + start < u.start) ++next_boundary;
    if (next_boundary < boundaries.size() && boundaries[next_boundary] + start == u.start) u.flags |= Unit::kClusterStart;
  }
  return p;  // its views are set once the storage is filled
}

/// Copies the gathered lists into one exactly sized block and points each
/// paragraph at its part of it.
void store_shaped(ShapedBuffer& buf, const RichScratch& scratch, std::span<const ParagraphCounts> counts) {
  static_assert(std::is_trivially_copyable_v<RichRun> && std::is_trivially_copyable_v<RichGlyph> &&
                std::is_trivially_copyable_v<Unit>);
  static_assert(alignof(RichRun) <= alignof(std::max_align_t) && sizeof(RichRun) % alignof(RichGlyph) == 0 &&
                sizeof(RichGlyph) % alignof(Unit) == 0);
  const std::size_t run_bytes = scratch.runs.size() * sizeof(RichRun);
  const std::size_t glyph_bytes = scratch.glyphs.size() * sizeof(RichGlyph);
  const std::size_t unit_bytes = scratch.units.size() * sizeof(Unit);
  buf.storage = RecycledBlock(run_bytes + glyph_bytes + unit_bytes);
  std::byte* at = buf.storage.data();
  auto* runs = reinterpret_cast<RichRun*>(at);
  auto* glyphs = reinterpret_cast<RichGlyph*>(at + run_bytes);
  auto* units = reinterpret_cast<Unit*>(at + run_bytes + glyph_bytes);
  if (run_bytes) std::memcpy(runs, scratch.runs.data(), run_bytes);
  if (glyph_bytes) std::memcpy(glyphs, scratch.glyphs.data(), glyph_bytes);
  if (unit_bytes) std::memcpy(units, scratch.units.data(), unit_bytes);
  for (std::size_t i = 0; i < buf.paragraphs.size(); ++i) {
    RichParagraph& p = buf.paragraphs[i];
    p.runs = {runs, counts[i].runs};
    p.glyphs = {glyphs, counts[i].glyphs};
    p.units = {units, counts[i].units};
    runs += counts[i].runs;
    glyphs += counts[i].glyphs;
    units += counts[i].units;
  }
}

std::uint64_t estimate_bytes(const ShapedBuffer& b) {
  std::uint64_t n = 184 + b.text.size() + b.spans.size() * sizeof(TextSpan);
  for (const auto& p : b.paragraphs)
    n += sizeof(RichParagraph) + p.units.size() * sizeof(Unit) + p.runs.size() * sizeof(RichRun) +
         p.glyphs.size() * sizeof(RichGlyph);
  return n;
}

std::unique_ptr<ShapedBuffer> build_buffer(GlyphEngine& engine, const TextLayoutRequest& req, RichScratch& scratch) {
  auto buf = std::make_unique<ShapedBuffer>();
  buf->text = std::string(req.text);
  buf->spans.assign(req.spans.begin(), req.spans.end());
  buf->family = req.family;
  buf->weight = req.weight;
  buf->style = req.style;
  buf->align = req.align;
  buf->font_size = req.font_size;
  buf->line_height = req.line_height;
  build_segments(req, scratch.piece_bounds, scratch.segments);
  const std::string_view text = buf->text;
  line_break_kinds(text, scratch.kinds);
  split_paragraphs(text, scratch.kinds, scratch.paragraphs);
  ExtentsTable extents;
  scratch.runs.clear();
  scratch.glyphs.clear();
  scratch.units.clear();
  buf->paragraphs.reserve(scratch.paragraphs.size());
  std::vector<ParagraphCounts>& counts = scratch.counts;
  counts.clear();
  for (const ParagraphRange& range : scratch.paragraphs) {
    const ParagraphCounts before{scratch.runs.size(), scratch.glyphs.size(), scratch.units.size()};
    buf->paragraphs.push_back(shape_paragraph_rich(engine, extents, text, range.start, range.content_end, scratch));
    counts.push_back({scratch.runs.size() - before.runs, scratch.glyphs.size() - before.glyphs,
                      scratch.units.size() - before.units});
  }
  store_shaped(*buf, scratch, counts);
  buf->estimate = estimate_bytes(*buf);
  return buf;
}

// ---- line filling ----------------------------------------------------------

void fill_lines(const RichParagraph& p, const TextLayoutRequest& req, std::vector<LineRange>& lines) {
  lines.clear();
  const bool wrapping = req.wrap != TextWrap::None && std::isfinite(req.max_width);
  std::size_t first = 0;
  float width = 0;
  // The last unit in (first, u] a line may start at, or 0 for none.
  auto last_start = [&](std::size_t u, auto&& allowed) -> std::size_t {
    for (std::size_t k = u; k > first; --k)
      if (allowed(k)) return k;
    return 0;
  };
  auto start_line_at = [&](std::size_t b, std::size_t u) {
    lines.push_back({first, b});
    first = b;
    width = 0;
    for (std::size_t k = b; k < u; ++k) width += p.units[k].width;
  };
  for (std::size_t u = 0; u < p.units.size(); ++u) {
    const Unit& unit = p.units[u];
    // White space hangs past the edge instead of forcing a break.
    if (wrapping && u > first && !unit.hangs() && width + unit.width > req.max_width) {
      if (req.wrap != TextWrap::Glyph) {
        if (const std::size_t b = last_start(u, [&](std::size_t k) { return p.units[k - 1].break_after(); }))
          start_line_at(b, u);
      }
      if (req.wrap != TextWrap::Word && u > first && width + unit.width > req.max_width) {
        // A word wider than the line is cut between grapheme clusters only.
        if (const std::size_t b = last_start(u, [&](std::size_t k) { return p.units[k].cluster_start(); }))
          start_line_at(b, u);
      }
    }
    width += unit.width;
  }
  lines.push_back({first, p.units.size()});
}

// ---- emitting lines --------------------------------------------------------

void reorder_visual(std::vector<Piece>& pieces) {
  if (pieces.empty()) return;
  std::uint8_t max_level = 0, min_odd = 255;
  for (const auto& p : pieces) {
    max_level = std::max(max_level, p.level);
    if (p.level & 1) min_odd = std::min(min_odd, p.level);
  }
  if (min_odd == 255) return;
  for (int lvl = max_level; lvl >= min_odd; --lvl) {
    std::size_t i = 0;
    while (i < pieces.size()) {
      if (pieces[i].level < lvl) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < pieces.size() && pieces[j].level >= lvl) ++j;
      std::reverse(pieces.begin() + std::ptrdiff_t(i), pieces.begin() + std::ptrdiff_t(j));
      i = j;
    }
  }
}

std::uint16_t quarter_px(float font_size) {
  const float q = std::round(std::max(font_size, 1.0f) * 4.0f);
  return static_cast<std::uint16_t>(std::min(q, 65535.0f));
}

/// Emits one paragraph; returns false when layout stopped at the height limit.
bool emit_paragraph(TextLayout& out, const RichParagraph& p, const TextLayoutRequest& req, float& top,
                    RichScratch& scratch) {
  std::vector<LineRange>& ranges = scratch.lines;
  fill_lines(p, req, ranges);
  std::vector<Piece>& pieces = scratch.pieces;
  for (std::size_t line_index = 0; line_index < ranges.size(); ++line_index) {
    const LineRange& range = ranges[line_index];
    if (std::isfinite(req.max_height) && top >= req.max_height && !out.lines.empty()) {
      out.truncated = true;
      return false;
    }
    // Line metrics from the runs it touches, or the paragraph's first style.
    float line_h = 0, ascent = 0, descent = 0;
    pieces.clear();
    for (std::size_t u = range.first; u < range.last; ++u) {
      const Unit& unit = p.units[u];
      if (!pieces.empty() && pieces.back().run == unit.run) {
        pieces.back().end = unit.end;
      } else {
        pieces.push_back({unit.run, unit.start, unit.end, p.runs[unit.run].level});
      }
    }
    for (const auto& pc : pieces) {
      const RichRun& run = p.runs[pc.run];
      line_h = std::max(line_h, run.attrs.line_height);
      ascent = std::max(ascent, run.ascent);
      descent = std::max(descent, run.descent);
    }
    if (pieces.empty()) {
      line_h = p.first_attrs.line_height;
      ascent = p.empty_ascent;
      descent = p.empty_descent;
    }
    line_h = std::max(line_h, 1.0f);
    float content = 0, trailing = 0;
    for (std::size_t u = range.first; u < range.last; ++u) {
      content += p.units[u].width;
      trailing = p.units[u].hangs() ? trailing + p.units[u].width : 0;
    }
    const float line_width = content - trailing;
    reorder_visual(pieces);
    // "End" follows the paragraph direction; the other alignments are absolute.
    const bool rtl_para = (p.base_level & 1) != 0;
    const TextAlign placement = (req.align == TextAlign::End && rtl_para) ? TextAlign::Left : req.align;
    float x = align_offset(placement, req.max_width, line_width);
    // Justified lines that wrapped stretch their inner spaces to the full
    // width; a paragraph's last line stays at its start edge.
    float stretch = 0;
    std::size_t inner_end = range.last;
    while (inner_end > range.first && p.units[inner_end - 1].space()) --inner_end;
    if (req.align == TextAlign::Justified && std::isfinite(req.max_width) && line_index + 1 < ranges.size()) {
      std::size_t spaces = 0;
      for (std::size_t u = range.first; u < inner_end; ++u) spaces += p.units[u].space() ? 1 : 0;
      if (spaces > 0 && req.max_width > line_width) stretch = (req.max_width - line_width) / float(spaces);
    }
    auto is_inner_space = [&](std::uint64_t cluster) {
      if (stretch == 0) return false;
      auto unit = std::lower_bound(p.units.begin() + std::ptrdiff_t(range.first),
                                   p.units.begin() + std::ptrdiff_t(inner_end), cluster,
                                   [](const Unit& u, std::uint64_t c) { return u.start < c; });
      return unit != p.units.begin() + std::ptrdiff_t(inner_end) && unit->start == cluster && unit->space();
    };
    const float baseline = top + (line_h - (ascent + descent)) / 2 + ascent;
    const std::span<const Unit> line_units = p.units.subspan(range.first, range.last - range.first);
    const Unit* found_unit = nullptr;
    TextLine line;
    line.glyph_start = out.glyphs.size();
    std::uint64_t text_lo = UINT64_MAX, text_hi = 0;
    for (const auto& pc : pieces) {
      const RichRun& run = p.runs[pc.run];
      const std::span<const TextSpan> spans = req.spans;
      const bool from_span = run.attrs.metadata > 0 && run.attrs.metadata <= spans.size();
      // Glyph clusters rise (left to right) or fall (right to left) through a
      // run, so the piece's glyphs are one contiguous stretch.
      const bool rtl = (run.level & 1) != 0;
      auto in_piece_or_after = [&](const RichGlyph& g) { return rtl ? g.cluster < pc.end : g.cluster >= pc.start; };
      auto past_piece = [&](const RichGlyph& g) { return rtl ? g.cluster < pc.start : g.cluster >= pc.end; };
      const std::uint16_t size_q = quarter_px(run.attrs.font_size);
      const auto glyphs = p.run_glyphs(run);
      const auto first = std::partition_point(glyphs.begin(), glyphs.end(),
                                              [&](const RichGlyph& g) { return !in_piece_or_after(g); });
      const auto last = std::partition_point(first, glyphs.end(), [&](const RichGlyph& g) { return !past_piece(g); });
      for (auto it = first; it != last; ++it) {
        const RichGlyph& g = *it;
        if (g.cluster < pc.start || g.cluster >= pc.end) continue;
        // The cluster's end: the next unit start in logical order. The line's
        // units hold it; a cluster's glyphs are neighbours, so the last one
        // found usually is the one.
        std::uint64_t cend = pc.end;
        if (found_unit == nullptr || found_unit->start != g.cluster) {
          // Clusters step through a run one unit at a time, up or down.
          const std::size_t at = found_unit ? std::size_t(found_unit - line_units.data()) : line_units.size();
          if (at + 1 < line_units.size() && line_units[at + 1].start == g.cluster) {
            found_unit = &line_units[at + 1];
          } else if (at > 0 && at < line_units.size() && line_units[at - 1].start == g.cluster) {
            found_unit = &line_units[at - 1];
          } else {
            auto unit = std::lower_bound(line_units.begin(), line_units.end(), g.cluster,
                                         [](const Unit& u, std::uint64_t c) { return u.start < c; });
            found_unit = unit != line_units.end() && unit->start == g.cluster ? &*unit : nullptr;
          }
        }
        if (found_unit) cend = found_unit->end;
        // Filled in place: its packed fields are not copied while still being written.
        GlyphPlacement& gp = out.glyphs.emplace_back();
        gp.text_start = g.cluster;
        gp.text_end = cend;
        gp.x = x;
        gp.draw_x = x + g.offset_x;
        gp.draw_y = baseline - g.offset_y;
        gp.advance = std::max(g.advance, 0.0f);
        gp.glyph_id = g.glyph_id;
        gp.size_quarter_px = size_q;
        gp.font = run.font;
        gp.weight = from_span ? spans[run.attrs.metadata - 1].weight : req.weight;
        gp.style = from_span ? spans[run.attrs.metadata - 1].style : req.style;
        gp.family = from_span ? spans[run.attrs.metadata - 1].family : req.family;
        gp.right_to_left = (run.level & 1) != 0;
        x += g.advance;
        if (is_inner_space(g.cluster)) x += stretch;
        text_lo = std::min<std::uint64_t>(text_lo, gp.text_start);
        text_hi = std::max<std::uint64_t>(text_hi, gp.text_end);
      }
    }
    line.glyph_end = out.glyphs.size();
    if (line.glyph_end == line.glyph_start) {
      line.text_start = p.start;
      line.text_end = p.end;
    } else {
      line.text_start = text_lo;
      line.text_end = text_hi;
    }
    line.x_offset = align_offset(req.align, req.max_width, line_width);
    line.baseline = baseline;
    line.top = top;
    line.height = line_h;
    line.width = line_width;
    out.lines.push_back(line);
    top += line_h;
    if (std::isfinite(req.max_height) && top > req.max_height && out.lines.size() > 1) {
      out.truncated = true;
      return false;
    }
  }
  return true;
}

}  // namespace

void rich_layout_text(TextLayout& out, GlyphEngine& engine, const TextLayoutRequest& req) {
  reset_layout(out);
  auto& e = engine.impl();
  std::lock_guard lock(e.rich_mutex);
  RichLayoutState& state = rich_state(e);

  ScratchUse scratch;
  std::unique_ptr<ShapedBuffer> buf;
  for (auto it = state.cache.begin(); it != state.cache.end(); ++it) {
    const ShapedBuffer& c = **it;
    if (c.family == req.family && c.weight == req.weight && c.style == req.style && c.align == req.align &&
        c.font_size == req.font_size && c.line_height == req.line_height && c.text == req.text &&
        same_layout_spans(c.spans, req.spans)) {
      buf = std::move(*it);
      state.cache.erase(it);
      state.total -= buf->estimate;
      break;
    }
  }
  if (!buf) buf = build_buffer(engine, req, *scratch);

  float top = 0;
  std::size_t glyph_count = 0;
  for (const auto& p : buf->paragraphs) glyph_count += p.glyphs.size();
  out.glyphs.reserve(glyph_count);
  for (const auto& p : buf->paragraphs)
    if (!emit_paragraph(out, p, req, top, *scratch)) break;
  if (out.lines.empty()) {
    TextLine line;
    line.text_end = req.text.size();
    line.baseline = line.height = std::max({req.font_size, req.line_height, 1.0f});
    out.lines.push_back(line);
  }
  finish_layout_size(out, req);

  if (buf->estimate <= kShapedBufferBytes) {
    while (!state.cache.empty() && state.cache.size() >= kShapedBufferEntries) {
      state.total -= state.cache.back()->estimate;
      state.cache.pop_back();
    }
    while (!state.cache.empty() && state.total + buf->estimate > kShapedBufferBytes) {
      state.total -= state.cache.back()->estimate;
      state.cache.pop_back();
    }
    state.total += buf->estimate;
    state.cache.push_front(std::move(buf));
  }
}

ShapedBufferCacheStats shaped_buffer_cache_stats(GlyphEngine& engine) {
  auto& e = engine.impl();
  std::lock_guard lock(e.rich_mutex);
  if (!e.rich) return {};
  return {e.rich->cache.size(), e.rich->total};
}

}  // namespace qim::vantrel_glyph
