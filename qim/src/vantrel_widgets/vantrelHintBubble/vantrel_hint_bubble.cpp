/*
 * Draws a hint as three pieces in one display list: an arrow triangle, a bordered surface and the
 * wrapped text nested inside it. Positions are worked out in logical pixels with y growing
 * downwards, then converted back to window units, where y grows upwards. The label is configured
 * before the layout runs, because the layout sizes the bubble by measuring that same label.
 */
#include "vantrel_widgets/vantrelHintBubble/vantrel_hint_bubble.h"

#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim::vantrel_widgets::vantrel_hint_bubble {
namespace {
constexpr float kFont = 15.0f, kLine = 22.0f, kInset = 14.0f, kArrowHalf = 9.0f;
}

void VantrelHintBubble::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  const float W = ctx.units_to_px_x(local.width), H = ctx.units_to_px_y(local.height);
  if (W <= 0.0f || H <= 0.0f) return;
  // The anchor, in logical pixels from the area's top-left corner.
  HintAnchor a;
  // The anchor is in window coordinates, so it is taken relative to the arranged rectangle and
  // scaled to the drawn area. With an area 2 units wide starting at -1 and W = 1000, an anchor at
  // x = 0 lands at 500. Without a placed rectangle the division has no meaning and the anchor
  // keeps its default.
  if (m_rect.width > 0.0f && m_rect.height > 0.0f) {
    a.x = (anchor.x - m_rect.min_x()) * W / m_rect.width;
    a.y = (m_rect.max_y() - anchor.y) * H / m_rect.height;
    a.height = anchor.height * H / m_rect.height;
  }
  vantrel_text::VantrelText label(text);
  label.font_size = kFont;
  label.line_height = kLine;
  // The words break at the bubble's inner width, measured the way they are
  // drawn: a long hint grows the bubble instead of running out of it.
  label.wrap = true;
  // One line height stands in when the label cannot tell its height.
  const auto measure = [&](float wrap) { return label.height_for_width(wrap, ctx).value_or(kLine); };
  const auto b = hint_bubble_layout(W, H, a, margins, measure);
  if (!b) return;
  const auto to_x = [&](float x) { return local.min_x() + ctx.px_to_units_x(x); };
  const auto to_y = [&](float y) { return local.max_y() - ctx.px_to_units_y(y); };
  const vantrel_theme::Theme theme = vantrel_theme::theme();

  // Taken before the vertices are appended, so that the three indices point at this triangle
  // whatever the list already holds.
  const auto base = static_cast<std::uint16_t>(out.vertices.size());
  for (const auto& [x, y] : {std::pair{b->arrow_x - kArrowHalf, b->base_y}, std::pair{b->arrow_x + kArrowHalf, b->base_y},
                             std::pair{b->arrow_x, b->tip_y}}) {
    QuadVertex v;
    v.x = to_x(x);
    v.y = to_y(y);
    v.colour = theme.attention_colour;
    out.vertices.push_back(v);
  }
  for (std::uint16_t i : {0, 1, 2}) out.indices.push_back(static_cast<std::uint16_t>(base + i));

  const Rect bubble{to_x(b->x + b->width / 2), to_y(b->y + b->height / 2), ctx.px_to_units_x(b->width),
                    ctx.px_to_units_y(b->height)};
  paint_surface(out, bubble, ctx, theme.surface_fill, WidgetDecoration::uniform(theme.attention_colour, 2.0f, 12.0f));

  label.colour = theme.text_colour;
  // Same centre as the bubble, with 14 px taken off each side, so a bubble 200 px wide leaves 172
  // px for words. The clamp keeps a tiny bubble from giving a negative size.
  const Rect box{bubble.x, bubble.y, std::max(bubble.width - ctx.px_to_units_x(2 * kInset), 0.0f),
                 std::max(bubble.height - ctx.px_to_units_y(2 * kInset), 0.0f)};
  DisplayList words;
  label.render(words, box.local(), ctx);
  push_nested(out, std::move(words), box);
}

}  // namespace qim::vantrel_widgets::vantrel_hint_bubble
