/*
 * Draws, measures, scrolls and taps a block of text. Drawing, width and height all start from the
 * same truncated text, font size and line height. A render also computes the scroll bound and
 * pulls the offset back into it; wheel and drag steps rely on the bound of the last render. A
 * scroll step changes the offset and gathers a shift that take_own_shift hands over once.
 */
#include "vantrel_widgets/vantrelLabel/vantrel_label.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "vantrel_theme/theme.h"
#include "vantrel_widgets/limits/widget_limits.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/text_paint.h"

namespace qim::vantrel_widgets::vantrel_label {
namespace {

constexpr float kEpsilon = 1.19e-7f;
constexpr std::string_view kLogTarget = "qim::vantrel_widgets::vantrel_label";
// Wheel and drag deltas move the text a little faster than the pointer.
constexpr float kScrollSpeed = 1.85f;

}  // namespace

VantrelLabel::VantrelLabel(std::string text) : text(std::move(text)) {
  const vantrel_theme::Theme t = vantrel_theme::theme();
  text_colour = t.text_colour;
  font_size = t.body_text_size;
  line_height = t.line_height;
  style[kWrapByte] = 1;
}

// The alignment field overrides the align byte in a copy, so style itself stays as set and a
// changed alignment counts from the next request.
TextStyleBytes VantrelLabel::request_style() const {
  TextStyleBytes b = style;
  b[kAlignByte] = alignment;
  return b;
}

// False until a render has found text taller than its box, as the bound starts at 0.
bool VantrelLabel::can_scroll() const { return scrollable && !scroll_lock && max_scroll_offset > kEpsilon; }

void VantrelLabel::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  paint_surface_style(out, local, ctx, decoration);
  const float left = ctx.px_to_units_x(padding_left), right = ctx.px_to_units_x(padding_right);
  const float top = ctx.px_to_units_y(padding_top), bottom = ctx.px_to_units_y(padding_bottom);
  // Rects are placed by their centre, so uneven padding moves it by half the difference: 0.04 on
  // the left and none on the right move it 0.02 to the right.
  const Rect inner{local.x + (left - right) / 2, local.y + (bottom - top) / 2,
                   std::max(local.width - left - right, 0.0f), std::max(local.height - top - bottom, 0.0f)};
  // Two units span the window: at 1000 px one unit is 500 px. The lower limit of 1 keeps the
  // divisions below from dividing by zero.
  const float px_x = 0.5f * std::max(ctx.width, 1.0f), px_y = 0.5f * std::max(ctx.height, 1.0f);
  const float inner_w = text_px(inner.width * px_x, 1.0f), inner_h = inner.height * px_y;
  const float font = text_px(font_size, ctx.scale), line = std::max(text_px(line_height, ctx.scale), font);
  std::string shown_now = shown();
  const TextSize size = layout_text_cached(text_request(shown_now, inner_w, font, line, request_style()));

  max_scroll_offset = sanitise_scroll_bound(size.height - inner_h, kLogTarget);
  const float clamped = std::clamp(sanitise_offset(scroll_offset, kLogTarget), 0.0f, max_scroll_offset);
  // Written as a negated test so that an offset that is not a number is replaced too.
  if (!(std::fabs(clamped - scroll_offset) <= kEpsilon)) scroll_offset = clamped;

  // The block hangs from the inner box's top edge, raised by the scroll offset.
  const float raise = std::round(scroll_offset) / px_y;
  const float block_h = std::max(size.height, inner_h) / px_y;
  const Rect block{0.0f, inner.height / 2 + raise - block_h / 2, inner.width, block_h};
  DisplayList content;
  paint_text_layout(content, text_run(std::move(shown_now), block, font, line, text_colour, request_style()),
                    secondary_colour);
  push_nested(out, std::move(content), inner, kTextPart, true);
}

bool VantrelLabel::scroll(float delta, const LayoutContext& ctx) {
  if (!can_scroll()) return false;
  const float next = std::clamp(scroll_offset + delta * 0.5f * ctx.height * kScrollSpeed, 0.0f, max_scroll_offset);
  if (!(std::fabs(next - scroll_offset) > kEpsilon)) return false;
  // Taken from the clamped step, so at the end of the text the shift covers only the distance
  // really moved.
  const float dy = (next - scroll_offset) / std::max(ctx.height, 1.0f) * 2.0f;
  // Steps add up until the shift is taken: two of 9.25 px at a height of 1000 px give 0.037 units.
  OwnShift shift = m_pending_shift.value_or(OwnShift{kTextPart, 0.0f, 0.0f});
  shift.dy += dy;
  m_pending_shift = shift;
  scroll_offset = next;
  return true;
}

std::optional<OwnShift> VantrelLabel::take_own_shift() { return std::exchange(m_pending_shift, std::nullopt); }

std::optional<float> VantrelLabel::intrinsic_width(const LayoutContext& ctx) {
  const float font = text_px(font_size, ctx.scale), line = std::max(text_px(line_height, ctx.scale), font);
  // Text is measured in physical px and padding is logical: at scale 2, 100 px of text count as
  // 50.
  return padding_left + padding_right + text_line_width(shown(), font, line, request_style()) / ctx.scale;
}

std::optional<float> VantrelLabel::height_for_width(float width, const LayoutContext& ctx) {
  if (scrollable) return std::nullopt;
  const float font = text_px(font_size, ctx.scale), line = std::max(text_px(line_height, ctx.scale), font);
  const float inner = text_px(std::max(width - padding_left - padding_right, 0.0f), ctx.scale);
  const TextSize size = layout_text_cached(text_request(shown(), inner, font, line, request_style()));
  // An empty text still keeps the height of one line.
  return std::max(size.height, line) / ctx.scale + padding_top + padding_bottom;
}

bool VantrelLabel::tap(float x, float y, const Rect& local, const LayoutContext&) {
  if (!on_tap || !local.contains(x, y)) return false;
  // The callback may replace or clear this label's callback, or touch the label
  // through its owner: it runs moved out of the widget and goes back only when
  // nothing took its place.
  auto callback = std::exchange(on_tap, nullptr);
  callback();
  if (!on_tap) on_tap = std::move(callback);
  return true;
}

CursorKind VantrelLabel::pointer_hover(float x, float y, const Rect& local, const LayoutContext&) {
  return on_tap && local.contains(x, y) ? CursorKind::Hand : CursorKind::Arrow;
}

}  // namespace qim::vantrel_widgets::vantrel_label
