// How an input button draws itself: the box and its overlays, the caption and
// value, icons, the chevron or switch, the inline number editor, the focus
// ring and the disabled veil.
#include <algorithm>
#include <cmath>

#include "base/ascii_case.h"
#include "base/unicode_space.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_widgets/vantrelIcon/icon_image.h"
#include "vantrel_overlay/input_button/button_layout.h"
#include "vantrel_overlay/input_button/button_metrics.h"
#include "vantrel_overlay/input_button/vantrel_input_button.h"

namespace qim::vantrel_widgets::vantrel_input_button {
namespace {

// Handed to packed_with_alpha for the text, icon and indicator colours of a disabled button. A
// colour swatch takes no tint, so it is dimmed by the veil alone.
constexpr float kDisabledAlpha = 0.55f;
constexpr std::string_view kLogTarget = "qim::vantrel_widgets::vantrel_input_button";
// The renderer draws the plain boxes of a widget before its shaped ones, so a
// box laid over the button's rounded fill (the swatch, the disabled veil) is
// routed with the shaped boxes, in paint order after the fill.
constexpr std::uint8_t kOverFill = 1;

// Converts horizontal offsets from the left edge and sizes in logical px to local window units.
struct Frame {
  const Rect& local;
  const LayoutContext& ctx;
  float x(float px) const { return local.min_x() + ctx.px_to_units_x(px); }
  // A box from x0 to x1, centred on centre_y. The horizontal ends and the height are logical px,
  // while centre_y is already in local units, so callers pass local.y or local.max_y()
  // unconverted.
  Rect span(float x0, float x1, float centre_y, float height_px) const {
    // An end left of the start gives a box of no width at x0: span(10, 4, ...) is empty at 10
    // instead of having width -6. draw_line then skips it.
    x1 = std::max(x1, x0);
    return Rect{(x(x0) + x(x1)) * 0.5f, centre_y, ctx.px_to_units_x(x1 - x0), ctx.px_to_units_y(height_px)};
  }
};

// Queues one text run in the box. Empty text or a box without width draws nothing, so callers need
// not test for room first.
void draw_line(DisplayList& out, const std::string& text, const Rect& box, const TextSizes& sizes, std::uint32_t colour,
               const LayoutContext& ctx, bool wrap = false) {
  if (text.empty() || box.width <= 0.0f) return;
  const float font_px = text_px(sizes.font, ctx.scale);
  std::array<std::uint8_t, 6> bytes{};
  bytes[kWrapByte] = wrap ? 1 : 0;
  // The line height is raised to the font size when the configured one is smaller.
  paint_text_layout(out, text_run(text, box, font_px, std::max(text_px(sizes.line, ctx.scale), font_px), colour, bytes),
                    std::nullopt);
}

// Draws either a named catalogue icon or a colour swatch, depending on what the face holds. The
// tint reaches the named icon only; a swatch keeps its own colour.
void draw_icon(DisplayList& out, const ButtonIcon& icon, const Rect& box, std::uint32_t tint, const LayoutContext& ctx) {
  if (const auto* name = std::get_if<std::string>(&icon.face)) {
    const auto* source = vantrel_icon::icon_catalog_find(*name);
    // A name the catalogue does not know leaves its box blank; the layout has already reserved the
    // room for it.
    if (!source) return;
    display_list_append(out, prepare_icon_image({source, icon.size, tint}, box, ctx, kLogTarget,
                                                "failed to prepare icon image for '"));
    return;
  }
  std::array<float, 4> radii{};
  // The rounding follows the size: a 16 px swatch gets corners of 4.8 px.
  radii.fill(0.3f * icon.size);
  paint_rounded_rect(out, box, ctx, radii, std::get<Rgba>(icon.face), Rgba{0, 0, 0, 0}, 0.0f, {1, 1, 1, 1},
                     kOverFill);
}

// Covers the top border between x0 and x1 (logical px from the left) with the colour behind it.
void paint_border_gap(DisplayList& out, const Frame& f, const Rect& rect, float x0, float x1, const Rgba& colour,
                      float border_px) {
  // Both ends are measured from the button's left edge, even when rect is the inset focus ring.
  // The gap is widened by 2 px on each side and then cut at rect's own edges, so it cannot stick
  // out past them.
  const float left = std::max(x0 - 2.0f, f.ctx.units_to_px_x(rect.min_x() - f.local.min_x()));
  const float right = std::min(x1 + 2.0f, f.ctx.units_to_px_x(rect.max_x() - f.local.min_x()));
  if (right <= left) return;
  const float h = f.ctx.px_to_units_y(border_px + 1.0f);
  // y grows upwards, so max_y is the top edge. The patch hangs down from it and is one px taller
  // than the border.
  paint_plain_box(out, Rect{(f.x(left) + f.x(right)) * 0.5f, rect.max_y() - h * 0.5f, f.ctx.px_to_units_x(right - left), h},
                  colour);
}

// The top side counts because the caption's gap is cut there. A negative width is taken as no
// border.
float border_width(const WidgetDecoration& d) { return std::max({d.top.width, 0.0f}); }

}  // namespace

// Source-over blending for colours whose channels are not premultiplied. Half-transparent white
// over opaque black gives alpha 0.5 + 1 * 0.5 = 1 and channels (1 * 0.5 + 0) / 1 = 0.5.
Rgba composite_over(const Rgba& below, const Rgba& above) {
  const float a = above[3] + below[3] * (1.0f - above[3]);
  // With both colours almost fully transparent the division below would be by about zero.
  if (a < 1.19209e-7f) return above;
  Rgba out{};
  for (int i = 0; i < 3; ++i) out[i] = (above[i] * above[3] + below[i] * below[3] * (1.0f - above[3])) / a;
  out[3] = a;
  return out;
}

// Works out positions in logical px from the button's left edge, without painting. The order
// matters: the chevron or track first fixes text_end, the icons then push text_start to the right,
// and caption and value are last measured against the room between the two.
ButtonLayout button_layout(const VantrelInputButton& b, const Rect& local, const LayoutContext& ctx) {
  ButtonLayout l;
  const float w = ctx.units_to_px_x(local.width), h = ctx.units_to_px_y(local.height);
  l.is_switch = b.switch_style && b.kind == InputKind::Toggle;
  // The switch keeps 8 px free above and below, which leaves 32 px for its label in a 48 px
  // button. For the others the inset grows with the height, 5.76 px at 48.
  l.inset_v = l.is_switch ? 8.0f : 0.12f * h;
  const float content_left = kContentPadding, content_right = std::max(w - kContentPadding, content_left);
  float text_end = content_right;
  // A disabled button gets no chevron and its text runs on to the padding. A number has none
  // either, as it is edited in place.
  if (b.enabled && b.kind != InputKind::Toggle && b.kind != InputKind::Number) {
    l.chevron = std::array<float, 2>{content_right - kChevronWidth, content_right};
    text_end = content_right - kChevronWidth - kGap;
  } else if (b.kind == InputKind::Toggle) {
    // For a switch 300 px wide, right is 300 - 5 - 4.8 = 290.2 and the track runs from 248.2 to
    // 290.2. The text ends kGap before the track, or directly at it when the button is disabled.
    const float margin = l.is_switch ? 4.8f : l.inset_v;
    const float right = w - 5.0f - margin;
    l.track = std::array<float, 2>{right - 42.0f, right};
    text_end = right - 42.0f - (b.enabled ? kGap : 0.0f);
  }
  // In a very narrow button the chevron or track could push the end left of the start. This clamp,
  // with the min on each later move of text_start, keeps text_end - text_start from going
  // negative.
  l.text_end = std::max(text_end, content_left);
  l.text_start = content_left;
  if (b.leading_icon) {
    // The icon is centred in a square at the left edge, not placed after the content padding. In a
    // 40 px square a 16 px icon covers 12 to 28. An icon larger than the square starts at 0.
    const float r = std::min(h, kIconRow);
    const float s = b.leading_icon->size;
    l.leading_box = std::array<float, 2>{std::max((r - s) / 2.0f, 0.0f), std::max((r - s) / 2.0f, 0.0f) + s};
    l.text_start = std::min(l.leading_box->at(1) + kGap, l.text_end);
  }
  if (b.second_icon) {
    l.second_box = std::array<float, 2>{l.text_start, l.text_start + b.second_icon->size};
    l.text_start = std::min(l.text_start + b.second_icon->size + kGap, l.text_end);
  }
  const bool captioned = b.kind == InputKind::DateTime || b.kind == InputKind::Date ||
                         b.kind == InputKind::Telephone || b.kind == InputKind::Select || b.kind == InputKind::Number;
  // Colour and Toggle leave here with no caption, value or floating state; render takes their text
  // from display_text.
  if (!captioned) return l;
  l.caption = b.caption();
  l.value = b.value_text();
  // The 6 px are added even when the caption is empty.
  l.caption_width = (l.caption.empty() ? 0.0f : text_width(l.caption, body_text(b), ctx)) + 6.0f;
  l.value_width = text_width(l.value, small_text(b), ctx);
  const float available = l.text_end - l.text_start;
  if (b.kind == InputKind::Number) {
    const std::string unit(qim::trim_unicode_space(b.number_unit));
    const float u = unit.empty() ? 0.0f : text_width(unit, small_text(b), ctx);
    // The caption moves up into the border when caption, value and unit do not fit on one row. The
    // 8 px are the space render leaves before the unit. With widths 106, 60 and 20 the sum is 106
    // + 60 + 28 + 4 = 198 plus kGap, compared with the available width.
    l.floating = l.caption_width + kGap + l.value_width + (u > 0.0f ? u + 8.0f : 0.0f) + 4.0f > available;
  } else {
    l.floating = kGap + l.caption_width + l.value_width + 4.0f > available;
  }
  // A long value can cause floating even when the caption is empty, hence the lower limit of 1 px.
  if (l.floating) l.floating_width = std::max(text_width(l.caption, kFloatingCaption, ctx), 1.0f);
  return l;
}

void VantrelInputButton::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  m_ctx = ctx;
  const Frame f{local, ctx};
  const ButtonLayout l = button_layout(*this, local, ctx);
  const float factor = enabled ? 1.0f : kDisabledAlpha;
  const std::uint32_t value_c = packed_with_alpha(value_colour, factor);
  const std::uint32_t placeholder_c = packed_with_alpha(placeholder_colour, factor);
  const std::uint32_t icon_c = packed_with_alpha(icon_colour, factor);
  const std::uint32_t indicator_c = packed_with_alpha(indicator_colour, factor);

  // The box, then the hover and press overlays, each with the caption's gap in the top border.
  const float gap0 = l.text_start - 1.0f, gap1 = l.text_start + l.floating_width + 1.0f;
  // The colour now showing inside the box. The caption's gap is painted with it, so it has to
  // follow each overlay.
  Rgba visible = fill;
  const auto paint_layer = [&](const Rgba& colour) {
    paint_surface(out, local, ctx, colour, decoration);
    if (l.floating) paint_border_gap(out, f, local, gap0, gap1, visible, border_width(decoration));
  };
  paint_layer(fill);
  if (hovered) {
    // Must come before paint_layer, which reads visible by reference. Otherwise the gap would show
    // the colour from before the hover. The press below follows the same order.
    visible = composite_over(visible, hover_fill);
    paint_layer(hover_fill);
  }
  if (pressed) {
    visible = composite_over(visible, pressed_fill);
    paint_layer(pressed_fill);
  }
  if (focused) {
    const float ix = ctx.px_to_units_x(3.0f), iy = ctx.px_to_units_y(3.0f);
    // The ring shares the button's centre and is 6 px smaller each way, so it lies 3 px inside
    // each edge. A tiny button gives it size 0, not a negative one.
    const Rect ring{local.x, local.y, std::max(local.width - 2 * ix, 0.0f), std::max(local.height - 2 * iy, 0.0f)};
    const Rgba ring_fill = l.floating ? visible : Rgba{0, 0, 0, 0};
    paint_surface(out, ring, ctx, ring_fill, focus_decoration);
    if (l.floating) paint_border_gap(out, f, ring, gap0, gap1, visible, border_width(focus_decoration));
  }

  const float centre = local.y;
  if (leading_icon && l.leading_box) {
    draw_icon(out, *leading_icon, f.span(l.leading_box->at(0), l.leading_box->at(1), centre, leading_icon->size), icon_c,
              ctx);
  }
  if (second_icon && l.second_box) {
    draw_icon(out, *second_icon, f.span(l.second_box->at(0), l.second_box->at(1), centre, second_icon->size), icon_c, ctx);
  }
  const float content_h = std::max(ctx.units_to_px_y(local.height) - 2.0f * l.inset_v, 0.0f);
  const TextSizes body = body_text(*this), small = small_text(*this);

  // These two kinds show a single text; the remaining kinds draw a caption and a value further
  // down.
  if (kind == InputKind::Colour || kind == InputKind::Toggle) {
    const auto [text, colour] = display_text();
    // One centred line; only the switch wraps its label over the content height.
    draw_line(out, text, f.span(l.text_start, l.text_end, centre, l.is_switch ? content_h : body.line), body,
              packed_with_alpha(colour, factor), ctx, l.is_switch);
  }
  if (l.chevron) {
    const auto* source = vantrel_icon::icon_catalog_find("deltaright");
    if (source) {
      display_list_append(out, prepare_icon_image({source, 18.0f, indicator_c}, f.span(l.chevron->at(0), l.chevron->at(1), centre, 18.0f),
                                                  ctx, kLogTarget, "failed to prepare button icon image for '"));
    }
  }
  if (kind == InputKind::Toggle && l.track) {
    // The theme is read on each paint, so a changed theme shows at the next one.
    const vantrel_theme::Theme t = vantrel_theme::theme();
    Rgba track_fill = *toggle.value ? t.accent_secondary : t.field_border;
    // The track is painted opaque whatever alpha the theme colour has.
    track_fill[3] = 1.0f;
    const Rect track = f.span(l.track->at(0), l.track->at(1), centre, 22.0f);
    paint_surface(out, track, ctx, track_fill, WidgetDecoration::uniform(t.field_border, 1.0f, 11.0f));
    // 11 px is half the track's height, so the 16 px knob keeps 3 px of track around it. On a
    // track from 248.2 to 290.2 its centre is 279.2 when on and 259.2 when off.
    const float knob_centre = *toggle.value ? l.track->at(1) - 11.0f : l.track->at(0) + 11.0f;
    const Rect knob = f.span(knob_centre - 8.0f, knob_centre + 8.0f, centre, 16.0f);
    // A decoration without sides would paint a plain square, which the
    // renderer puts under the rounded track: the knob must be a rounded box.
    paint_surface(out, knob, ctx, Rgba{1, 1, 1, 1}, WidgetDecoration::uniform(Rgba{1, 1, 1, 1}, 0.0f, 8.0f));
  }
  // The same kinds as captioned in button_layout. A kind added in one place only would either draw
  // an empty caption and value or measure ones that are not drawn.
  if (kind == InputKind::DateTime || kind == InputKind::Date || kind == InputKind::Telephone ||
      kind == InputKind::Select || kind == InputKind::Number) {
    const float available = l.text_end - l.text_start;
    float value_start;
    if (l.floating) {
      // Centred on the top edge itself, so the caption sits in the gap cut into the border.
      const Rect caption_box = f.span(l.text_start, std::min(l.text_start + l.floating_width, l.text_end), local.max_y(), 13.0f);
      draw_line(out, l.caption, caption_box, kFloatingCaption, placeholder_c, ctx);
      // With the caption out of the row, the value starts where the caption would have.
      value_start = l.text_start;
    } else {
      const float x1 = l.text_start + std::min(l.caption_width, available);
      draw_line(out, l.caption, f.span(l.text_start, x1, centre, body.line), body, value_c, ctx);
      value_start = std::min(x1 + kGap, l.text_end);
    }
    if (kind == InputKind::Number) {
      // The editor and the plain number share this rectangle, so the number keeps its place when
      // editing starts.
      const Rect er = number_editor_rect(local, ctx);
      if (inline_editing) {
        DisplayList inner;
        // The editor draws around its own origin into a separate list, which is then placed at er.
        editor.render(inner, Rect{0, 0, er.width, er.height}, ctx);
        push_nested(out, std::move(inner), er);
      } else {
        draw_line(out, std::to_string(bound_number()), Rect{er.x, er.y, er.width, ctx.px_to_units_y(small.line)}, small,
                  value_c, ctx);
      }
      // Trimmed as in button_layout, so a unit made of spaces takes no room and draws nothing.
      const std::string unit(qim::trim_unicode_space(number_unit));
      if (!unit.empty()) {
        const float ux = ctx.units_to_px_x(er.max_x() - local.min_x()) + 8.0f;
        draw_line(out, unit, f.span(ux, ux + text_width(unit, small, ctx) + 1.0f, centre, small.line), small, value_c, ctx);
      }
    } else {
      // The 4 px at the end are the same 4 that button_layout counts when it decides whether the
      // caption floats.
      draw_line(out, l.value, f.span(value_start, l.text_end - 4.0f, centre, small.line), small, value_c, ctx);
    }
  }
  // Last, so that the veil also covers the icons and the switch in paint order.
  disabled_veil(*this, out, local, ctx);
}

// Lays a translucent grey over a disabled button and does nothing for an enabled one.
void disabled_veil(const VantrelInputButton& b, DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  if (b.enabled) return;
  const vantrel_theme::Theme t = vantrel_theme::theme();
  const float outline = (t.field_border[0] + t.field_border[1] + t.field_border[2]) / 3.0f;
  const float background = (t.field_fill[0] + t.field_fill[1] + t.field_fill[2]) / 3.0f;
  // On a dark field the grey is moved halfway to white so that the veil still shows: an outline of
  // 0.3 gives 0.65. On a light field the outline's own grey is used.
  const float g = background < 0.5f ? (1.0f + outline) / 2.0f : outline;
  // Uses the button's corner radii so that the veil does not spill past the rounded corners.
  paint_rounded_rect(out, local, ctx, b.decoration.corner_radii, Rgba{g, g, g, 0.24f}, Rgba{0, 0, 0, 0}, 0.0f,
                     {1, 1, 1, 1}, kOverFill);
}

}  // namespace qim::vantrel_widgets::vantrel_input_button
