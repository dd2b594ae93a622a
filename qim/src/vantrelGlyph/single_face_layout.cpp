// The single-face path: plain text in one primary face (with per-cluster
// fallback from paragraph shaping), broken into lines here without the rich
// layout's itemisation. Monospace ASCII skips shaping and uses a fixed cell.

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/utf8.h"
#include "vantrelGlyph/engine_internal.h"
#include "vantrelGlyph/layout_common.h"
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
  /// offset `text_start`. False when layout stopped at the height limit.
  bool before_glyph(float a, std::uint64_t text_start) {
    if (!m_wrapping || m_pen <= 0 || m_pen + a <= m_req.max_width) return true;
    auto& glyphs = m_out.glyphs;
    if (m_req.wrap != TextWrap::Glyph && m_last_break && *m_last_break > m_line_glyph_start &&
        *m_last_break < glyphs.size()) {
      const std::size_t b = *m_last_break;
      const GlyphPlacement& last_kept = glyphs[b - 1];
      const std::uint64_t carried_text = glyphs[b].text_start;
      if (!end_line(b, carried_text, last_kept.x + last_kept.advance, true)) {
        glyphs.resize(b);
        return false;
      }
      m_line_text_start = carried_text;
      m_line_glyph_start = b;
      m_pen = carry_glyphs_to_next_line(b);
      m_last_break = find_last_break(b, glyphs.size());
    }
    if (m_req.wrap != TextWrap::Word && m_pen > 0 && m_pen + a > m_req.max_width) {
      if (!end_line(m_out.glyphs.size(), text_start, m_pen, true)) return false;
      m_line_text_start = text_start;
      m_line_glyph_start = m_out.glyphs.size();
      m_pen = 0;
      m_last_break.reset();
    }
    return true;
  }

  void place(GlyphPlacement g, bool break_after) {
    g.draw_y = m_baseline - g.draw_y;  // callers pass the vertical offset in draw_y
    m_out.glyphs.push_back(g);
    m_pen += g.advance;
    if (break_after) m_last_break = m_out.glyphs.size();
  }

  /// Ends the current line at a hard break; the next line starts at `next_text`.
  bool hard_break(std::uint64_t text_end, std::uint64_t next_text, bool check_height) {
    if (!end_line(m_out.glyphs.size(), text_end, m_pen, check_height)) return false;
    m_line_text_start = next_text;
    m_line_glyph_start = m_out.glyphs.size();
    m_pen = 0;
    m_last_break.reset();
    return true;
  }

  std::uint64_t line_text_start() const { return m_line_text_start; }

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
    for (std::size_t i = m_line_glyph_start; i < glyph_end; ++i) {
      m_out.glyphs[i].x += line.x_offset;
      m_out.glyphs[i].draw_x += line.x_offset;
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

  std::optional<std::size_t> find_last_break(std::size_t from, std::size_t to) const {
    std::optional<std::size_t> found;
    for (std::size_t i = from; i < to; ++i)
      if (is_break_char(m_req.text, m_out.glyphs[i].text_start)) found = i + 1;
    return found;
  }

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
};

std::uint16_t quarter_px(float font_size) {
  const float q = std::round(std::max(font_size, 0.25f) * 4.0f);
  return static_cast<std::uint16_t>(std::clamp(q, 1.0f, 65535.0f));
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
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      if (!lines.hard_break(i, i + 1, true)) break;
      continue;
    }
    if (c == '\r') continue;
    if (!lines.before_glyph(cell, i)) break;
    GlyphPlacement g;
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
    const bool brk = c == '\t' || c == '\f' || c == ' ' || c == '-' || c == '/' || c == '\\';
    lines.place(g, brk);
  }
  if (!lines.stopped()) lines.hard_break(text.size(), text.size(), false);
}

std::size_t char_end(std::string_view text, std::size_t at) {
  std::size_t p = at;
  if (!utf8::decode(text, p)) p = at + 1;
  return std::min(p, text.size());
}

void layout_shaped(TextLayout& out, GlyphEngine& engine, const TextLayoutRequest& req, const LineMetrics& m,
                   BuiltinFont primary) {
  LineBreaker lines(out, req, m);
  const std::string_view text = req.text;
  const std::uint16_t size_q = quarter_px(req.font_size);
  std::size_t para_start = 0;
  while (true) {
    const std::size_t nl = text.find('\n', para_start);
    const std::size_t para_end = nl == std::string_view::npos ? text.size() : nl;
    std::size_t content_end = para_end;
    while (content_end > para_start && text[content_end - 1] == '\r') --content_end;
    const std::string_view para = text.substr(para_start, content_end - para_start);
    const auto shaped = shape_paragraph(engine, para, req.font_size, primary, req.weight);
    for (const ShapedGlyph& s : *shaped) {
      const std::uint64_t start = para_start + s.text_offset;
      if (!lines.before_glyph(std::max(s.advance, 0.0f), start)) return;
      GlyphPlacement g;
      g.text_start = start;
      g.text_end = char_end(text, start);
      g.x = lines.pen();
      g.draw_x = lines.pen() + s.offset_x;
      g.draw_y = s.offset_y;
      g.advance = std::max(s.advance, 0.0f);
      g.glyph_id = s.glyph_id;
      g.size_quarter_px = size_q;
      g.font = s.font;
      g.weight = req.weight;
      g.style = req.style;
      g.family = req.family;
      g.right_to_left = s.right_to_left;
      lines.place(g, is_break_char(text, start));
    }
    if (nl == std::string_view::npos) {
      lines.hard_break(content_end, text.size(), false);
      break;
    }
    if (!lines.hard_break(content_end, nl + 1, true)) break;
    para_start = nl + 1;
  }
}

}  // namespace

bool is_break_char(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return false;
  const unsigned char b = static_cast<unsigned char>(text[offset]);
  if ((b & 0xC0) == 0x80) return false;  // not a character start
  std::size_t p = offset;
  const auto cp = utf8::decode(text, p);
  if (!cp) return false;
  switch (*cp) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0:
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
    case '-': case '/': case '\\':
      return true;
    default:
      return *cp >= 0x2000 && *cp <= 0x200A;
  }
}

void glyph_layout_single_face(TextLayout& out, GlyphEngine& engine, const TextLayoutRequest& req,
                              BuiltinFont primary) {
  out = TextLayout{};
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
