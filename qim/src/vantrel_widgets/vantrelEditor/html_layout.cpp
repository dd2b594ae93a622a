/*
 * Turns a parsed document into flat lists of placed boxes and paragraphs. Layout recurses from the
 * root, handing down a position and an available width and getting back the height used. Paragraph
 * heights come from the text engine and are remembered on the paragraph itself. Box lengths are
 * scaled during layout, while font sizes reach the engine unscaled together with the scale. A
 * final pass records whether the paragraphs are in vertical order, which decides how the visible
 * ones are looked up.
 */
#include "vantrel_widgets/vantrelEditor/html_layout.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "vantrel_widgets/vantrelEditor/editor_text_engine.h"
#include "vantrel_widgets/vantrelEditor/soft_wrap_cache.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

using editorhtml::ComputedStyle;
using editorhtml::LengthUnit;
using editorhtml::StyleLength;

// The lowest byte of the packed colour fills the first field and the highest byte the last.
vantrel_glyph::Rgba8 rgba8(editorhtml::RgbaColour c) {
  return {static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>(c >> 8 & 0xFF),
          static_cast<std::uint8_t>(c >> 16 & 0xFF), static_cast<std::uint8_t>(c >> 24 & 0xFF)};
}

vantrel_glyph::FontWeight weight_of(const ComputedStyle& s) {
  return s.font_weight == editorhtml::CssFontWeight::Bold ? vantrel_glyph::FontWeight::Bold
                                                          : vantrel_glyph::FontWeight::Normal;
}

vantrel_glyph::FontStyle slant_of(const ComputedStyle& s) {
  return s.font_style == editorhtml::CssFontStyle::Normal ? vantrel_glyph::FontStyle::Normal
                                                          : vantrel_glyph::FontStyle::Italic;
}

vantrel_glyph::FontFamily family_of(const ComputedStyle& s) {
  return s.monospace ? vantrel_glyph::FontFamily::Monospace : vantrel_glyph::FontFamily::Sans;
}

vantrel_glyph::TextAlign align_of(const ComputedStyle& s) {
  switch (s.text_align) {
    case editorhtml::CssTextAlign::Right: return vantrel_glyph::TextAlign::Right;
    case editorhtml::CssTextAlign::Center: return vantrel_glyph::TextAlign::Center;
    case editorhtml::CssTextAlign::Justify: return vantrel_glyph::TextAlign::Justified;
    case editorhtml::CssTextAlign::Left: return vantrel_glyph::TextAlign::Left;
  }
  return vantrel_glyph::TextAlign::Left;
}

// Line height as (value, is percent); an unset height is the usual 120 %.
std::pair<float, bool> line_height_of(const ComputedStyle& s) {
  if (s.line_height.unit == LengthUnit::Px) return {s.line_height.value, false};
  if (s.line_height.unit == LengthUnit::Percent) return {s.line_height.value, true};
  return {120.0f, true};
}

// The result is unscaled, so callers multiply it by the scale. A 20 px font at 120 % gives 24.
float line_px_of(const ComputedStyle& s) {
  const auto [v, percent] = line_height_of(s);
  return percent ? v * s.font_size / 100.0f : v;
}

// The font fields a glyph run and a glyph paragraph both take from a style.
template <typename Target>
void copy_font(Target& out, const ComputedStyle& style) {
  out.font_size = style.font_size;
  const auto [lh, percent] = line_height_of(style);
  out.line_height = lh;
  out.line_height_percent = percent;
  out.family = family_of(style);
  out.weight = weight_of(style);
  out.style = slant_of(style);
}

// A requested length in px; a percentage is of the available width.
float requested_px(const StyleLength& l, float available, float scale) {
  // A percentage needs no scale because the available width is already scaled.
  return l.unit == LengthUnit::Percent ? available * l.value / 100.0f : l.value * scale;
}

float paragraph_height(EditorTextEngine& engine, const editorhtml::Paragraph& p, float w, float s, bool wrap) {
  editorhtml::ParagraphMeasureCache& cache = p.measure_cache;
  const auto mode = static_cast<std::uint8_t>(wrap ? 1 : 0);
  // The key is wrap mode, width and scale, and leaves out text and style, so a paragraph's content
  // must not change once it has been measured. Comparing floats exactly works because the same
  // inputs are rounded to the same width each time.
  if (cache.wrap_mode == mode && cache.layout_width == w && cache.text_scale == s) return cache.measured_height;
  // The runs stay in a local because the span passed on refers to their storage.
  const std::vector<vantrel_glyph::StyledRun> runs = paragraph_glyph_runs(p);
  const vantrel_glyph::TextRequest request =
      vantrel_glyph::text_spans_from_runs(styled_paragraph(p, runs, w, s, wrap));
  const float h0 = engine.wrapped_size(request).height;
  // A line is at least as tall as its font: a 20 px font with a 10 px line height still takes 20
  // px times the scale.
  const float line_box = std::max(line_px_of(p.style), p.style.font_size) * s;
  const float h = std::max(h0, line_box);
  cache = editorhtml::ParagraphMeasureCache{w, s, h, mode};
  return h;
}

}  // namespace

std::vector<vantrel_glyph::StyledRun> paragraph_glyph_runs(const editorhtml::Paragraph& paragraph) {
  std::vector<vantrel_glyph::StyledRun> out;
  out.reserve(paragraph.runs.size());
  for (const editorhtml::StyledRun& run : paragraph.runs) {
    vantrel_glyph::StyledRun g;
    g.start = run.start;
    g.end = run.end;
    copy_font(g, run.style);
    g.color = rgba8(run.style.colour);
    g.decorated = run.style.underline;
    if (run.style.background) g.background_color = rgba8(*run.style.background);
    out.push_back(g);
  }
  return out;
}

// The box height is that of a single line, not of the wrapped text. The style's own ban on
// wrapping and the view's wrap setting travel as separate flags.
vantrel_glyph::StyledParagraph styled_paragraph(const editorhtml::Paragraph& paragraph,
                                               std::span<const vantrel_glyph::StyledRun> runs, float width,
                                               float scale, bool wrap) {
  vantrel_glyph::StyledParagraph p;
  p.text = paragraph.text;
  copy_font(p, paragraph.style);
  p.align = align_of(paragraph.style);
  p.no_wrap = paragraph.style.no_wrap;
  p.runs = runs;
  p.box_width = width;
  p.box_height = std::max(line_px_of(paragraph.style), paragraph.style.font_size) * scale;
  p.scale = scale;
  p.wrap = wrap;
  return p;
}

// Returns the full vertical space used, margins included, so that a parent can advance by it. A
// paragraph has no margins of its own here.
float layout_block(HtmlLayoutSnapshot& snapshot, EditorTextEngine& engine, const editorhtml::DocumentBlock& block,
                   float x, float y, float available) {
  const float s = snapshot.scale;
  const float q = layout_quantum();
  if (const auto* para = std::get_if<std::shared_ptr<const editorhtml::Paragraph>>(&block.content)) {
    // Rounding the width down to a whole quantum lets small changes in width hit the cached
    // height. The floor of 1 covers boxes with no room left.
    const float w = std::max(std::floor(available / q) * q, 1.0f);
    const float h = paragraph_height(engine, **para, w, s, snapshot.wrap);
    // The height is rounded up, so the placed area is not shorter than the text.
    const float hq = std::ceil(h / q) * q;
    snapshot.paragraphs.push_back(PlacedParagraph{*para, x, y, w, hq, s, snapshot.wrap});
    return hq;
  }
  const auto& container = std::get<editorhtml::ContainerBlock>(block.content);
  const ComputedStyle& st = container.style;
  const float border = st.border_width * s;
  const float pad_l = st.padding.left * s, pad_r = st.padding.right * s;
  const float pad_t = st.padding.top * s, pad_b = st.padding.bottom * s;
  const float m_l = st.margin.left * s, m_r = st.margin.right * s;
  const float m_t = st.margin.top * s, m_b = st.margin.bottom * s;
  const float extras = 2.0f * border + pad_r + pad_l;
  const float room = available - m_r - m_l;
  // With 600 available, side margins of 20 and paddings of 10, the room is 560 and the content
  // room 540.
  const float content_room = std::max(room - extras, 1.0f);
  // Percentages refer to the width given by the parent, before this box's margins. In that example
  // 50 % asks for 300, while 100 % asks for 600 and is cut to 540 below.
  float requested = st.width.unit == LengthUnit::None ? content_room : requested_px(st.width, available, s);
  if (st.max_width.unit != LengthUnit::None) requested = std::min(requested, requested_px(st.max_width, available, s));
  const float cw = std::min(std::max(requested, 1.0f), content_room);
  float offset = 0;
  // An automatic left margin takes the spare width, and two automatic margins halve it to centre
  // the box: 560 - 300 - 20 leaves 240, an offset of 120. An automatic right margin alone changes
  // nothing, as the box already sits on the left.
  if (st.margin_left_auto) {
    offset = std::max(room - cw - extras, 0.0f);
    if (st.margin_right_auto) offset *= 0.5f;
  }
  const float top = y + m_t;
  // The box goes in before its children, so parents precede descendants. Its height is filled in
  // later through the index, because children can make the vector reallocate and a reference would
  // dangle.
  const std::size_t box_index = snapshot.boxes.size();
  snapshot.boxes.push_back(PlacedBox{st, x + m_l + offset, top, cw + extras, 0});
  const float cx = x + m_l + offset + border + pad_l;
  float cursor = top + border + pad_t;
  float previous_bottom = 0;
  for (const editorhtml::DocumentBlock& child : container.children) {
    const auto* child_box = std::get_if<editorhtml::ContainerBlock>(&child.content);
    const float child_top = child_box ? std::max(child_box->style.margin.top * s, 0.0f) : 0.0f;
    // Adjoining margins of sibling boxes collapse to the larger one. A bottom margin of 16
    // followed by a top margin of 24 overlaps by 16 and leaves a gap of 24, not 40. Negative
    // margins add no overlap, and neither does a paragraph. The first child's top margin stays
    // inside its parent.
    const float overlap = std::min(child_top, std::max(previous_bottom, 0.0f));
    // The child starts at the same reduced position to which its height is added, so the two must
    // stay equal.
    cursor = cursor - overlap + layout_block(snapshot, engine, child, cx, cursor - overlap, cw);
    previous_bottom = child_box ? child_box->style.margin.bottom * s : 0.0f;
  }
  // This height runs from border to border, without the margins.
  snapshot.boxes[box_index].height = cursor + pad_b + border - top;
  // The cursor already includes the top margin, border and padding, so only the bottom ones are
  // added.
  return m_b + pad_b + border + cursor - y;
}

HtmlLayoutSnapshot layout_html_document(EditorTextEngine& engine, const editorhtml::ParsedDocument& document,
                                        float width, float scale, bool wrap) {
  HtmlLayoutSnapshot snapshot;
  snapshot.width = std::max(width, 1.0f);
  snapshot.scale = scale;
  snapshot.wrap = wrap;
  // The containers are copied, but the paragraphs are shared, so heights measured here stay cached
  // for the next layout of the same document.
  editorhtml::DocumentBlock root{document.root};
  snapshot.total_height = layout_block(snapshot, engine, root, 0, 0, snapshot.width);
  for (std::size_t i = 1; i < snapshot.paragraphs.size(); ++i) {
    const PlacedParagraph& a = snapshot.paragraphs[i - 1];
    // One paragraph that starts above the bottom of its predecessor is enough to rule out binary
    // search.
    if (snapshot.paragraphs[i].y < a.y + a.height) snapshot.sorted = false;
  }
  return snapshot;
}

// Returns a half-open index range. With paragraphs of 20 px at 0, 20 and 40, a view from 25 to 35
// gives {1, 2}: the first bottom to reach 25 belongs to paragraph 1, and the first top beyond 35
// to paragraph 2.
std::pair<std::size_t, std::size_t> visible_paragraph_range(const HtmlLayoutSnapshot& snapshot, float top,
                                                            float bottom) {
  const auto& ps = snapshot.paragraphs;
  // Without a vertical order the searches would be meaningless, so the whole list is returned.
  if (!snapshot.sorted) return {0, ps.size()};
  const auto first = std::partition_point(ps.begin(), ps.end(),
                                          [&](const PlacedParagraph& p) { return p.y + p.height < top; }) -
                     ps.begin();
  const auto last =
      std::partition_point(ps.begin(), ps.end(), [&](const PlacedParagraph& p) { return p.y <= bottom; }) -
      ps.begin();
  // The maximum keeps the range from turning backwards when `bottom` lies above `top`.
  return {static_cast<std::size_t>(first), static_cast<std::size_t>(std::max(first, last))};
}

}  // namespace qim::vantrel_widgets::vantrel_editor
