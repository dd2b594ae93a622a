// The single-face path: plain text in one primary face (with per-cluster
// fallback from paragraph shaping), broken into lines here without the rich
// layout's itemisation. Monospace ASCII skips shaping and uses a fixed cell.

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/utf8.h"
#include "vantrelGlyph/engine_internal.h"
#include "vantrelGlyph/grapheme.h"
#include "vantrelGlyph/layout_common.h"
#include "vantrelGlyph/line_breaks.h"
#include "vantrelGlyph/paragraph_shaping.h"
#include "vantrelGlyph/text_layout.h"
#include "vantrelGlyph/weighted_font.h"

namespace qim::vantrel_glyph {
namespace {

struct LineMetrics {
  float ascent = 0;
  float descent = 0;
  float line_height = 1;  // L
  float first_baseline = 0;  // B0
};

LineMetrics line_metrics(FaceFile& face, FontWeight weight, float font_size, float line_height) {
  const FontUnitExtents units = font_unit_extents(face, weight);
  const float scale = std::max(font_size, 1.0f) / float(face.upem);
  LineMetrics m;
  m.ascent = float(units.ascender) * scale;
  m.descent = float(units.descender) * scale;
  m.line_height = std::max({line_height, font_size, 1.0f});
  const float glyph_height = std::max(m.ascent + std::fabs(m.descent), 1.0f);
  m.first_baseline = m.ascent + std::max(m.line_height - glyph_height, 0.0f) * 0.5f;
  return m;
}

// Line breaking shared by both routes.
class LineBreaker {
 public:
  LineBreaker(TextLayout& out, const TextLayoutRequest& req, const LineMetrics& m)
      : m_out(out), m_req(req), m_metrics(m), m_baseline(m.first_baseline) {
    m_wrapping = req.wrap != TextWrap::None && std::isfinite(req.max_width);
  }

  float baseline() const { return m_baseline; }
  float pen() const { return m_pen; }
  bool stopped() const { return m_stopped; }

  /// Applies the wrap rules before a glyph of advance `a` starting at text
  /// offset `text_start`. `opportunity`: a line may break before the glyph;
  /// `cluster_start`: the glyph begins a grapheme cluster, the only place a
  /// word too long for the line may be cut; `hangs`: white space that may
  /// pass the edge. False when layout stopped at the height limit.
  bool before_glyph(float a, std::uint64_t text_start, bool opportunity, bool cluster_start, bool hangs) {
    const std::size_t here = m_out.glyphs.size();
    m_flags.push_back(std::uint8_t((opportunity ? kOpportunity : 0) | (cluster_start ? kClusterStart : 0)));
    if (opportunity && here > m_line_glyph_start) m_last_break = here;
    if (cluster_start && here > m_line_glyph_start) m_last_cluster = here;
    if (!m_wrapping || hangs || m_pen <= 0 || m_pen + a <= m_req.max_width) return true;
    if (m_req.wrap != TextWrap::Glyph && m_last_break) {
      if (!break_at(*m_last_break, text_start)) return false;
    }
    if (m_req.wrap != TextWrap::Word && m_pen > 0 && m_pen + a > m_req.max_width && m_last_cluster) {
      if (!break_at(*m_last_cluster, text_start)) return false;
    }
    return true;
  }

  /// Places the glyph `before_glyph` was just asked about: the caller fills
  /// the record in place (packed fields written into a copy and then copied
  /// again would be read back before the writes settle), then calls placed().
  GlyphPlacement& place() { return m_out.glyphs.emplace_back(); }
  /// Places a whole record at once, its vertical offset from the baseline
  /// `offset_y`: built in one piece, its packed fields are stored together
  /// rather than each read back and written into memory just zeroed.
  void place_whole(std::uint32_t text_start, std::uint32_t text_end, float offset_x, float offset_y, float advance,
                   std::uint16_t glyph_id, std::uint16_t size_q, bool right_to_left, BuiltinFont font) {
    m_out.glyphs.emplace_back(text_start, text_end, m_pen, m_pen + offset_x, m_baseline - offset_y, advance, glyph_id,
                              size_q, std::uint8_t{0}, std::uint8_t{0}, right_to_left, m_req.style, m_req.family,
                              m_req.weight, font);
    m_pen += advance;
  }
  void placed() {
    GlyphPlacement& g = m_out.glyphs.back();
    g.draw_y = m_baseline - g.draw_y;  // callers pass the vertical offset in draw_y
    m_pen += g.advance;
  }

  /// Ends the current line at a hard break; the next line starts at `next_text`.
  bool hard_break(std::uint64_t text_end, std::uint64_t next_text, bool check_height) {
    if (!end_line(m_out.glyphs.size(), text_end, m_pen, check_height)) return false;
    m_line_text_start = next_text;
    m_line_glyph_start = m_out.glyphs.size();
    m_pen = 0;
    m_last_break.reset();
    m_last_cluster.reset();
    return true;
  }

 private:
  bool end_line(std::size_t glyph_end, std::uint64_t text_end, float width, bool check_height) {
    push_line(glyph_end, text_end, width);
    m_baseline += m_metrics.line_height;
    if (check_height && float(m_out.lines.size()) * m_metrics.line_height >= m_req.max_height) {
      m_out.truncated = true;
      m_stopped = true;
      return false;
    }
    return true;
  }

  void push_line(std::size_t glyph_end, std::uint64_t text_end, float width) {
    TextLine line;
    line.glyph_start = m_line_glyph_start;
    line.glyph_end = glyph_end;
    line.text_start = m_line_text_start;
    line.text_end = std::max<std::uint64_t>(text_end, m_line_text_start);
    line.x_offset = align_offset(m_req.align, m_req.max_width, width);
    line.baseline = m_baseline;
    line.top = m_baseline - m_metrics.first_baseline;
    line.height = std::max(m_metrics.line_height, 1.0f);
    line.width = width;
    // A line that starts at the left edge leaves its glyphs where they are
    // (no glyph stands at -0, the one place adding 0 would change).
    if (line.x_offset != 0.0f) {
      for (std::size_t i = m_line_glyph_start; i < glyph_end; ++i) {
        m_out.glyphs[i].x += line.x_offset;
        m_out.glyphs[i].draw_x += line.x_offset;
      }
    }
    m_out.lines.push_back(line);
  }

  float carry_glyphs_to_next_line(std::size_t first) {
    auto& glyphs = m_out.glyphs;
    const float shift = glyphs[first].draw_x;
    float right = 0;
    for (std::size_t i = first; i < glyphs.size(); ++i) {
      glyphs[i].x -= shift;
      glyphs[i].draw_x -= shift;
      // The baseline has already moved down one line; the glyph keeps its own
      // vertical shaping offset (marks above or below) relative to it.
      glyphs[i].draw_y += m_metrics.line_height;
      right = std::max(right, glyphs[i].draw_x + glyphs[i].advance);
    }
    return right;
  }

  /// Ends the line before glyph `b` and carries the glyphs from `b` on to the next line.
  bool break_at(std::size_t b, std::uint64_t text_start) {
    auto& glyphs = m_out.glyphs;
    const bool carry = b < glyphs.size();
    const std::uint64_t next_text = carry ? glyphs[b].text_start : text_start;
    // Spaces hanging at the line end do not count towards its width.
    std::size_t kept = b;
    while (kept > m_line_glyph_start && hangs_at_line_end(m_req.text, glyphs[kept - 1].text_start)) --kept;
    const float width = kept > m_line_glyph_start ? glyphs[kept - 1].x + glyphs[kept - 1].advance : 0;
    if (!end_line(b, next_text, width, true)) {
      glyphs.resize(b);
      return false;
    }
    m_line_text_start = next_text;
    m_line_glyph_start = b;
    m_pen = carry ? carry_glyphs_to_next_line(b) : 0;
    m_last_break = find_last(kOpportunity, b + 1);
    m_last_cluster = find_last(kClusterStart, b + 1);
    return true;
  }

  /// The last glyph index from `from` on, up to the glyph being placed, with `flag`.
  std::optional<std::size_t> find_last(std::uint8_t flag, std::size_t from) const {
    for (std::size_t i = m_flags.size(); i-- > from;)
      if (m_flags[i] & flag) return i;
    return std::nullopt;
  }

  static constexpr std::uint8_t kOpportunity = 1;
  static constexpr std::uint8_t kClusterStart = 2;

  TextLayout& m_out;
  const TextLayoutRequest& m_req;
  LineMetrics m_metrics;
  float m_baseline;
  float m_pen = 0;
  bool m_wrapping = false;
  bool m_stopped = false;
  std::size_t m_line_glyph_start = 0;
  std::uint64_t m_line_text_start = 0;
  std::optional<std::size_t> m_last_break;
  std::optional<std::size_t> m_last_cluster;
  std::vector<std::uint8_t> m_flags;  // per glyph placed or being placed
};

std::uint16_t quarter_px(float font_size) {
  const float q = std::round(std::max(font_size, 0.25f) * 4.0f);
  return static_cast<std::uint16_t>(std::clamp(q, 1.0f, 65535.0f));
}

/// The break kinds a layout reads: a layout that never wraps reads only the mandatory ones.
std::vector<BreakKind> break_kinds(const TextLayoutRequest& req) {
  std::vector<BreakKind> kinds;
  if (req.wrap != TextWrap::None && std::isfinite(req.max_width)) {
    line_break_kinds(req.text, kinds);
  } else {
    mandatory_break_kinds(req.text, kinds);
  }
  return kinds;
}

bool all_ascii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void layout_monospace_ascii(TextLayout& out, GlyphEngine& engine, const TextLayoutRequest& req,
                            const LineMetrics& m) {
  auto& e = engine.impl();
  FaceFile& face = e.face(BuiltinFont::Monospace, req.weight);
  std::uint32_t table[128];
  for (char32_t c = 0; c < 128; ++c) {
    hb_codepoint_t gid = 0;
    if (!hb_font_get_nominal_glyph(face.hb_font, c, &gid)) hb_font_get_nominal_glyph(face.hb_font, 0xF000 + c, &gid);
    table[c] = gid;
  }
  const float scale = std::max(req.font_size, 1.0f) / float(face.upem);
  float widest = 0;
  for (char c : {'m', 'W', '0'}) widest = std::max(widest, float(hb_font_get_glyph_h_advance(face.hb_font, table[int(c)])) * scale);
  const float cell = std::max(std::round(widest), 1.0f);
  const std::uint16_t size_q = quarter_px(req.font_size);

  LineBreaker lines(out, req, m);
  const std::string_view text = req.text;
  const auto kinds = break_kinds(req);
  const auto paragraphs = split_paragraphs(text, kinds);
  for (std::size_t p = 0; p < paragraphs.size(); ++p) {
    const ParagraphRange& para = paragraphs[p];
    for (std::size_t i = para.start; i < para.content_end; ++i) {
      const char c = text[i];
      // Every ASCII character inside a paragraph is a cluster of its own.
      if (!lines.before_glyph(cell, i, i > para.start && kinds[i] == BreakKind::Allowed, true,
                              hangs_at_line_end(text, i)))
        return;
      GlyphPlacement& g = lines.place();
      g.text_start = i;
      g.text_end = i + 1;
      g.x = g.draw_x = lines.pen();
      g.draw_y = 0;
      g.advance = cell;
      g.glyph_id = table[static_cast<unsigned char>(c)];
      g.size_quarter_px = size_q;
      g.font = BuiltinFont::Monospace;
      g.family = FontFamily::Monospace;
      g.weight = req.weight;
      g.style = req.style;
      lines.placed();
    }
    const bool last = p + 1 == paragraphs.size();
    if (!lines.hard_break(para.content_end, para.next, !last)) return;
  }
}

std::size_t char_end(std::string_view text, std::size_t at) {
  if (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) return at + 1;
  std::size_t p = at;
  if (!utf8::decode(text, p)) p = at + 1;
  return std::min(p, text.size());
}

/// Places shaped glyph `s`, which starts at text offset `start`, at the pen.
void place_shaped(LineBreaker& lines, const ShapedGlyph& s, std::uint64_t start, std::string_view text,
                  std::uint16_t size_q) {
  lines.place_whole(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(char_end(text, start)), s.offset_x,
                    s.offset_y, std::max(s.advance, 0.0f), s.glyph_id, size_q, s.right_to_left, s.font);
}

void layout_shaped(TextLayout& out, GlyphEngine& engine, const TextLayoutRequest& req, const LineMetrics& m,
                   BuiltinFont primary) {
  LineBreaker lines(out, req, m);
  const std::string_view text = req.text;
  const std::uint16_t size_q = quarter_px(req.font_size);
  const auto kinds = break_kinds(req);
  const auto paragraphs = split_paragraphs(text, kinds);
  // Break opportunities and cluster starts matter only where a line may
  // wrap; a line that never wraps places its glyphs one after another.
  const bool wrapping = req.wrap != TextWrap::None && std::isfinite(req.max_width);
  std::vector<bool> cluster_start;
  for (std::size_t p = 0; p < paragraphs.size(); ++p) {
    const ParagraphRange& range = paragraphs[p];
    const std::size_t para_start = range.start;
    const std::string_view para = text.substr(para_start, range.content_end - para_start);
    const auto shaped = shape_paragraph(engine, para, req.font_size, primary, req.weight);
    out.glyphs.reserve(out.glyphs.size() + shaped->size());
    if (!wrapping) {
      for (const ShapedGlyph& s : *shaped) place_shaped(lines, s, para_start + s.text_offset, text, size_q);
      const bool last = p + 1 == paragraphs.size();
      if (!lines.hard_break(range.content_end, range.next, !last)) return;
      continue;
    }
    cluster_start.assign(para.size() + 1, false);
    for (std::size_t b : grapheme_boundaries(para)) cluster_start[b] = true;
    std::uint64_t previous = UINT64_MAX;
    for (const ShapedGlyph& s : *shaped) {
      const std::uint64_t start = para_start + s.text_offset;
      // Glyphs of one shaped cluster share its offset and never part.
      const bool new_cluster = s.text_offset != previous;
      previous = s.text_offset;
      const bool opportunity = new_cluster && s.text_offset > 0 && kinds[start] == BreakKind::Allowed;
      if (!lines.before_glyph(std::max(s.advance, 0.0f), start, opportunity,
                              new_cluster && cluster_start[s.text_offset], hangs_at_line_end(text, start)))
        return;
      place_shaped(lines, s, start, text, size_q);
    }
    const bool last = p + 1 == paragraphs.size();
    if (!lines.hard_break(range.content_end, range.next, !last)) return;
  }
}

}  // namespace

void glyph_layout_single_face(TextLayout& out, GlyphEngine& engine, const TextLayoutRequest& req,
                              BuiltinFont primary) {
  reset_layout(out);
  FaceFile& face = engine.impl().face(primary, req.weight);
  const LineMetrics m = line_metrics(face, req.weight, req.font_size, req.line_height);
  if (primary == BuiltinFont::Monospace && all_ascii(req.text)) {
    layout_monospace_ascii(out, engine, req, m);
  } else {
    layout_shaped(out, engine, req, m, primary);
  }
  finish_layout_size(out, req);
}

}  // namespace qim::vantrel_glyph
