// Drawing of the dropdown field: background states, focus ring, the chosen
// label or placeholder with its icons and swatch, and the chevron.

#include <algorithm>

#include "vantrel_icon/icon_catalog.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_overlay/dropdown/vantrel_dropdown.h"
#include "vantrel_widgets/vantrelIcon/icon_image.h"
#include "vantrel_widgets/vantrelText/fitted_label.h"
#include "vantrel_widgets/vantrelText/text_request.h"

namespace qim::vantrel_widgets::vantrel_dropdown {
namespace {

constexpr float kPadding = 14.0f, kBand = 0.12f, kChevron = 18.0f, kGap = 10.0f, kSwatch = 16.0f;
constexpr float kSwatchRadius = 4.8f, kFocusInset = 3.0f;
constexpr std::string_view kLogTarget = "qim::vantrel_widgets::vantrel_dropdown";

// Null when the catalogue has neither name; `Painter::icon` then draws nothing.
const vantrel_icon::IconSource* find_either(std::string_view first, std::string_view second) {
  if (const auto* icon = vantrel_icon::icon_catalog_find(first)) return icon;
  return vantrel_icon::icon_catalog_find(second);
}

/// Draws in logical px from the field's top-left corner.
struct Painter {
  // All three are borrowed, so a Painter must not outlive the render call that made it.
  DisplayList& out;
  const Rect& local;
  const LayoutContext& ctx;

  Rect box(float x, float y, float w, float h) const {
    // A Rect is placed by its centre, with y growing upward, while callers give a top-left corner
    // with y growing downward. Hence the half sizes, and the subtraction from the top edge: a 16
    // px box at (14, 10) has its centre 22 right of and 18 below the corner.
    return Rect{local.min_x() + ctx.px_to_units_x(x + w / 2), local.max_y() - ctx.px_to_units_y(y + h / 2),
                ctx.px_to_units_x(w), ctx.px_to_units_y(h)};
  }
  void icon(const vantrel_icon::IconSource* source, float x, float centre_y, float size, std::uint32_t tint) const {
    if (!source) return;
    display_list_append(out, prepare_icon_image(IconRequest{source, size, tint},
                                                box(x, centre_y - size / 2, size, size), ctx, kLogTarget));
  }
};

}  // namespace

// Measures all labels rather than the chosen one, so the width holds still when the choice
// changes. The placeholder counts only when there are no options.
float VantrelDropdown::field_width(const LayoutContext& ctx) const {
  // The floor keeps the division by `scale` below from meeting zero.
  const float scale = std::max(ctx.scale, 0.01f);
  const float font = field_font_size.value_or(m_field_text_size);
  const float line = std::max(field_line_height.value_or(m_field_line_height), font);
  TextStyleBytes style{};
  style[2] = text_weight;
  float widest = 0.0f;
  const auto take = [&](const std::string& text) {
    // Text is measured in scaled pixels and divided back, so `widest` is logical like the
    // constants it is added to.
    widest = std::max(widest, text_line_width(text, text_px(font, scale), text_px(line, scale), style) / scale);
  };
  for (const DropdownOption& option : options) take(option.label);
  if (options.empty()) take(label);
  const float with_icon = icon ? icon_size + kGap : 0.0f;
  // A widest label of 60 without an icon gives 14 + 60 + 10 + 18 + 14 = 116; an 18 px icon adds
  // 28.
  return kPadding + widest + with_icon + kGap + kChevron + kPadding;
}

// Paints from back to front. After the background, `start` and `end` bound the free span: each
// icon or swatch takes its size and a gap off one side, and the text gets what remains, so the
// order of these steps decides the layout.
void VantrelDropdown::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  const Painter p{out, local, ctx};
  paint_surface(out, local, ctx, fill_normal, border_style);
  // The state fills are layered over the normal one, with pressed on top when both flags are set.
  if (hovered) paint_surface(out, local, ctx, fill_hovered, border_style);
  if (pressed) paint_surface(out, local, ctx, fill_pressed, border_style);
  const float W = ctx.units_to_px_x(local.width), H = ctx.units_to_px_y(local.height);
  // In a field of 6 px or less the inset would leave the ring no size or a negative one.
  if (focused && W > 2 * kFocusInset && H > 2 * kFocusInset) {
    paint_surface_border(out, p.box(kFocusInset, kFocusInset, W - 2 * kFocusInset, H - 2 * kFocusInset), ctx,
                         focus_ring_style);
  }
  const float mid = H / 2;
  // Icon mode shows neither text nor chevron.
  if (icon_mode) {
    p.icon(icon, W / 2 - icon_size / 2, mid, icon_size, icon_colour);
    return;
  }

  const float band = std::max(H - 2 * kBand * H, 0.0f);
  const float right = W - kPadding;
  const float chevron_x = right - kChevron;
  // At a width of 200 the chevron starts at 168 and the span runs from 14 to 158. The max makes
  // the span empty, not negative, in a narrow field; the later clamps of `start` and `end` keep it
  // so.
  float start = kPadding, end = std::max(chevron_x - kGap, start);

  const DropdownOption* option = chosen();
  const std::string& text = option ? option->label : label;
  const std::uint32_t colour = option ? text_colour : placeholder_colour;
  const float font = field_font_size.value_or(m_field_text_size);
  const float line = std::max(field_line_height.value_or(m_field_line_height), font);
  const float font_px = text_px(font, ctx.scale), line_px = text_px(line, ctx.scale);
  TextStyleBytes style{};
  style[2] = text_weight;
  const float measured = text_line_width(text, font_px, line_px, style) / ctx.scale;

  // The chosen option's trailing icon closes the text area; its swatch and leading icon open it.
  const float option_icon = option && option->colour ? std::min(icon_size, 16.0f) : icon_size;
  // Placed against the right end of the span: with `end` at 158 an 18 px icon is drawn from 140
  // and `end` becomes 130.
  if (option && option->trailing_icon) {
    p.icon(option->trailing_icon, end - option_icon, mid, option_icon, icon_colour);
    end = std::max(end - option_icon - kGap, start);
  }
  // The swatch comes before the leading icon because both advance `start`.
  if (option && option->colour) {
    const Rgba swatch = dropdown_swatch_colour(*option->colour);
    paint_surface(out, p.box(start, mid - kSwatch / 2, kSwatch, kSwatch), ctx, swatch,
                  WidgetDecoration::uniform(swatch, 0.0f, kSwatchRadius));
    start = std::min(start + kSwatch + kGap, end);
  }
  if (option && option->leading_icon) {
    p.icon(option->leading_icon, start, mid, option_icon, icon_colour);
    start = std::min(start + option_icon + kGap, end);
  }

  // The dropdown's own icon and where the text goes.
  float text_x = start, text_w = std::min(measured, end - start);
  // 1 aligns right, 2 centres and other values align left. `start` and `end` are captured by
  // reference, so call this only after they have been narrowed. With 144 of room and a width of 60
  // the offset is 84 for right and 42 for centred.
  const auto aligned = [&](float width) {
    const float room = end - start;
    if (text_alignment == 1) return start + std::max(room - width, 0.0f);
    if (text_alignment == 2) return start + std::max((room - width) / 2, 0.0f);
    return start;
  };
  // Placements 0 and 1 pin the icon to an end of the span, and the text is aligned in the rest.
  if (icon && icon_placement == 0) {
    p.icon(icon, start, mid, icon_size, icon_colour);
    start = std::min(start + icon_size + kGap, end);
    text_w = std::min(measured, end - start);
    text_x = aligned(text_w);
  } else if (icon && icon_placement == 1) {
    p.icon(icon, end - icon_size, mid, icon_size, icon_colour);
    end = std::max(end - icon_size - kGap, start);
    text_w = std::min(measured, end - start);
    text_x = aligned(text_w);
  } else if (icon) {
    // Here icon and text move as one group. An 18 px icon, the gap and 60 of text make 88, so
    // centring in 144 starts the group 28 in; placement 2 puts the icon first, others put it last.
    text_w = std::min(measured, std::max(end - start - icon_size - kGap, 0.0f));
    const float group = aligned(icon_size + kGap + text_w);
    const bool icon_first = icon_placement == 2;
    p.icon(icon, icon_first ? group : group + text_w + kGap, mid, icon_size, icon_colour);
    text_x = icon_first ? group + icon_size + kGap : group;
  } else {
    // Centred text is centred on the whole field when balanced against the chevron.
    if (text_alignment == 2 && balance_centred_text) start = std::min(start + kChevron + kGap, end);
    // Balancing takes the chevron's 28 off the left too: at a width of 200 the span 14 to 158
    // becomes 42 to 158, whose middle is 100, the field's own.
    text_w = std::min(measured, end - start);
    text_x = aligned(text_w);
  }
  if (!text.empty() && text_w > 0.0f) {
    // The band leaves 12% of the height free above and below, so a 44 px field allows 33.44 px of
    // text height.
    const float text_h = std::min(line, band > 0.0f ? band : line);
    // A choice longer than the field shrinks, and is cut with a mark only below the floor.
    const FittedLabel fitted = fit_label_line(text, text_w * ctx.scale, font_px, line_px, style);
    paint_text_layout(out,
                      text_run(fitted.text, p.box(text_x, mid - text_h / 2, text_w, text_h), fitted.font_px,
                               fitted.line_px, colour, style),
                      std::nullopt);
  }

  const vantrel_icon::IconSource* chevron =
      searchable ? find_either("deltaright", "arrowright") : find_either("deltadown", "arrowdown");
  // The chevron's room was set aside when `end` was first computed, so it stays empty if no icon
  // was found.
  p.icon(chevron, chevron_x, mid, kChevron, chevron_colour);
}

}  // namespace qim::vantrel_widgets::vantrel_dropdown
