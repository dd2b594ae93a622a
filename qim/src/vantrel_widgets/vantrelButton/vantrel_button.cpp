/*
 * Implements a push button whose taps, looks and redraw times follow from its public fields read
 * against a replaceable clock. is_busy, is_confirming and is_active turn the activation mode and
 * arming instant into phases: taps and presses are gated by is_active, and render asks the other
 * two whether a spinner or a tick replaces the label and icons. Since some looks change with time
 * alone, next_deadline tells the window's loop when to come back. Rects are held by their centre,
 * in units where the context's whole width or height spans 2 and y grows upwards, so drawing keeps
 * converting between logical pixels, physical pixels and units.
 */
#include "vantrel_widgets/vantrelButton/vantrel_button.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "vantrel_icon/icon_catalog.h"
#include "vantrel_widgets/limits/widget_limits.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/spinner_dots.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_widgets/vantrelIcon/icon_image.h"
#include "vantrel_widgets/vantrelText/fitted_label.h"
#include "vantrel_widgets/vantrelText/text_request.h"

// Sections: construction and state · input · measuring · drawing.

namespace qim::vantrel_widgets::vantrel_button {
namespace {

using std::chrono::milliseconds;

constexpr float kDisabledAlpha = 0.55f;
constexpr float kPaddingX = 12.0f, kPaddingY = 6.0f, kGap = 10.0f;  // logical px
constexpr float kTickSize = 22.0f;
constexpr double kAttentionPeriod = 1.8;  // seconds

// Searches the built-in catalog by name on each call; a null result is harmless because paint_icon
// draws nothing for it.
const vantrel_icon::IconSource* tick_icon() {
  for (const auto* icon : vantrel_icon::builtin_icon_catalog())
    if (icon->name() == "smalltick") return icon;
  return nullptr;
}

Rgba with_alpha(Rgba c, float a) {
  c[3] = a;
  return c;
}

// Weighs the three low bytes, lowest first, into a brightness from 0 to 255 and ignores the top
// byte. A colour with only its second byte at 255 gives 0.7152 * 255, about 182.
float colour_luminance_bytes(std::uint32_t c) {
  return 0.2126f * static_cast<float>(c & 0xffu) + 0.7152f * static_cast<float>((c >> 8) & 0xffu) +
         0.0722f * static_cast<float>((c >> 16) & 0xffu);
}

}  // namespace

// ---- construction and state -------------------------------------------------

VantrelButton::VantrelButton(std::string text)
    : label(std::move(text)), toggled_label(label), style(ButtonStyle::bordered_from_theme()) {
  // The text sizes are copied from the theme once, so a later theme change does not resize an
  // existing button. The floor of 1 keeps the fallback font size positive.
  const vantrel_theme::Theme t = vantrel_theme::theme();
  m_theme_font_size = std::max(t.body_text_size, 1.0f);
  m_theme_line_height = t.line_height;
}

// Armed without an arming instant is neither busy, confirming nor active: the normal content
// shows, but taps are refused.
bool VantrelButton::is_busy() const {
  if (activation_mode == ActivationMode::Busy) return true;
  return activation_mode == ActivationMode::Armed && arming_instant && clock() < *arming_instant;
}

// The window includes its start and excludes its end. Armed for t = 10.0 s, the button is busy
// before 10.0, shows the tick from 10.0 up to 11.6, and is_active turns true at 11.6 without the
// mode ever leaving Armed.
bool VantrelButton::is_confirming() const {
  if (activation_mode != ActivationMode::Armed || !arming_instant) return false;
  const Instant now = clock();
  return now >= *arming_instant && now < saturating_deadline(*arming_instant, kConfirmation, kLogTarget);
}

bool VantrelButton::is_active() const {
  if (!enabled) return false;
  if (activation_mode == ActivationMode::Normal) return true;
  return activation_mode == ActivationMode::Armed && arming_instant &&
         clock() >= saturating_deadline(*arming_instant, kConfirmation, kLogTarget);
}

bool VantrelButton::shows_pressed() const {
  if (pressed || feedback == 1) return true;
  return feedback == 2 && release_until && clock() < *release_until;
}

bool button_set_feedback(VantrelButton& button, std::uint8_t feedback) {
  // Repeating the current state must not restart its timestamps, so it is answered before the
  // clock is read.
  if (feedback == button.feedback) return false;
  const Instant now = button.clock();
  switch (feedback) {
    case 0:
      button.pressed_at.reset();
      button.release_until.reset();
      button.feedback = 0;
      return true;
    case 1:
      button.pressed_at = now;
      button.release_until.reset();
      button.feedback = 1;
      break;
    default: {
      // The hold is counted from the press, not from the release. Pressed at 0 ms and released at
      // 50 ms, the look lasts until 220 ms; released at 300 ms, it ends at once. With no recorded
      // press, now stands in and the full hold applies.
      const Instant held = saturating_deadline(button.pressed_at.value_or(now), kReleaseHold, VantrelButton::kLogTarget);
      button.release_until = std::max(now, held);
      button.feedback = 2;
      if (*button.release_until <= now) return true;
      break;
    }
  }
  button.m_redraw = true;
  return true;
}

std::optional<Instant> VantrelButton::next_deadline() const {
  // The window's loop asks every widget on every turn, and a button at rest
  // has no deadline: the clock is read only where one may be due.
  const bool releasing = feedback == 2 && release_until;
  // The mode stays Armed after the confirmation has passed, so this only says a deadline is
  // possible; the checks below decide.
  const bool armed = activation_mode != ActivationMode::Normal;
  const bool calling = attention && enabled;
  if (!releasing && !armed && !calling) return std::nullopt;
  const Instant now = clock();
  // The released look ends at its own instant; nothing else would redraw it.
  if (releasing && now < *release_until) return release_until;
  // A busy button animates its spinner, so it asks for a new frame about every 16 ms.
  if (is_busy()) return saturating_deadline(now, milliseconds(16), kLogTarget);
  // The tick is a still picture, so one wake-up at its end is enough. is_confirming has already
  // established that arming_instant holds a value.
  if (is_confirming()) return saturating_deadline(*arming_instant, kConfirmation, kLogTarget);
  // The attention pulse changes slowly and makes do with a frame about every 33 ms.
  if (calling) return saturating_deadline(now, milliseconds(33), kLogTarget);
  return std::nullopt;
}

// ---- input ------------------------------------------------------------------

bool VantrelButton::tap(float x, float y, const Rect& local, const LayoutContext&) {
  if (!is_active() || !local.contains(x, y)) return false;
  hovered = false;
  // Flipped before the callback runs, so the callback already reads the new toggle state.
  if (is_toggle) toggled = !toggled;
  m_redraw = true;
  if (on_tap) {
    // The callback may touch this button through its owner (relabel it, replace
    // its callback): it runs moved out and goes back only when nothing took its place.
    auto callback = std::exchange(on_tap, nullptr);
    callback(local);
    // The button must still exist when the callback returns, since on_tap is read again here.
    // While the callback runs on_tap is empty, so a nested tap cannot enter it a second time.
    if (!on_tap) on_tap = std::move(callback);
  }
  return true;
}

bool VantrelButton::pointer_down(float x, float y, const Rect& local, const LayoutContext&) {
  if (!is_active() || !local.contains(x, y)) return false;
  hovered = pressed = true;
  m_redraw = true;
  return true;
}

// Movement with the pointer held: the pressed look goes when the pointer slides off the button and
// comes back when it returns.
bool VantrelButton::pointer_moved(float x, float y, const Rect& local, const LayoutContext&) {
  if (!is_active()) return false;
  const bool inside = local.contains(x, y);
  const bool changed = hovered != inside || pressed != inside;
  hovered = pressed = inside;
  // Or-ed rather than assigned, so that an uneventful move does not wipe out a redraw request that
  // take_redraw_request has yet to collect.
  m_redraw = m_redraw || changed;
  return changed;
}

// Movement without a press: unlike pointer_moved, it leaves pressed alone, so merely passing over
// the button cannot make it look held.
bool VantrelButton::hover_moved(float x, float y, const Rect& local, const LayoutContext&) {
  if (!is_active()) return false;
  const bool inside = local.contains(x, y);
  const bool changed = hovered != inside;
  hovered = inside;
  m_redraw = m_redraw || changed;
  return changed;
}

bool VantrelButton::pointer_up(float x, float y, const Rect& local, const LayoutContext&) {
  if (!is_active()) return false;
  const bool inside = local.contains(x, y);
  // Has to come before the two assignments below, because it compares against the old hover and
  // press state.
  m_redraw = m_redraw || hovered != inside || pressed;
  hovered = inside;
  pressed = false;
  return false;  // never consumed: the controller's tap follows
}

bool VantrelButton::pointer_cancel(const Rect&, const LayoutContext&) {
  return std::exchange(hovered, false);
}

CursorKind VantrelButton::pointer_hover(float x, float y, const Rect& local, const LayoutContext&) {
  return is_active() && local.contains(x, y) ? hover_cursor : CursorKind::Arrow;
}

// There is no is_active check here, so a button that was disabled under the pointer still loses
// its hover and press looks. The return value tells the caller whether anything changed.
bool VantrelButton::pointer_leave() {
  const bool was = hovered || pressed;
  hovered = pressed = false;
  return was;
}

bool VantrelButton::set_focused(bool focus) {
  if (!is_active() || focused == focus) return false;
  focused = focus;
  m_redraw = true;
  return true;
}

// ---- measuring --------------------------------------------------------------

float VantrelButton::font_px(const LayoutContext& ctx) const {
  return text_px(style.font_size.value_or(m_theme_font_size), ctx.scale);
}

// The result is never smaller than the font. With a theme line height of 20 and a style font size
// of 28, the line defaults to 28; a smaller line height set in the style is lifted by the outer
// max.
float VantrelButton::line_px(const LayoutContext& ctx) const {
  const float font = style.font_size.value_or(m_theme_font_size);
  return std::max(text_px(style.line_height.value_or(std::max(m_theme_line_height, font)), ctx.scale), font_px(ctx));
}

std::optional<float> VantrelButton::intrinsic_width(const LayoutContext& ctx) {
  const std::string& shown = toggled ? toggled_label : label;
  // Text is measured in physical pixels and divided by the scale, because the whole result is in
  // logical pixels.
  const float w = text_line_width(shown, font_px(ctx), line_px(ctx), {}) / ctx.scale;
  float iw = icon_size[0];
  const float ih = icon_size[1];
  float result;
  if (icon_only) {
    // Icons narrower than 24 still count as 24, so a 16 px icon and a 24 px icon both give a 48 px
    // button.
    result = std::max(iw, 24.0f) + 24.0f;
  } else if (leading_icon || trailing_icon || swatch) {
    // Each extra adds its own width and one gap. A 60 px label with a 24 px leading icon gives 60
    // + 48 + 24 + 10 = 142.
    result = w + 48.0f;
    if (swatch) {
      iw = std::min(iw, 16.0f);
      result += iw + kGap;
    }
    if (leading_icon) result += std::min(ih, iw) + kGap;
    if (trailing_icon) result += std::min(ih, iw) + kGap;
  } else if (icon) {
    // The gap is counted only with a label: a 24 px icon gives 48 alone and 118 beside a 60 px
    // label.
    result = std::max(iw, 24.0f) + 24.0f + (w > 0.0f ? w + kGap : 0.0f);
  } else {
    result = w + 24.0f;
  }
  return std::max(result, 1.0f);
}

std::optional<float> VantrelButton::height_for_width(float, const LayoutContext& ctx) {
  // Enough for what the button shows and its padding: a button placed
  // without a height of its own would otherwise be laid out zero high.
  const float line = line_px(ctx) / ctx.scale;
  const bool has_icon = icon != nullptr;
  float content = line;
  if (icon_only || (has_icon && label.empty())) content = icon_size[1];
  else if (has_icon && icon_position >= 2) content = icon_size[1] + 4.0f + line;
  else if (has_icon) content = std::max(icon_size[1], line);
  // A 24 px icon beside a 20 px line gives 24 + 12 = 36; stacked, the same pair gives 24 + 4 + 20
  // + 12 = 60. Leading and trailing icons do not affect the height.
  return content + 2 * kPaddingY;
}

// ---- drawing ----------------------------------------------------------------

namespace {

// The colours and decoration render settles on before it paints: base style first, then the
// pressed or hover override, then dimming for a disabled button.
struct ButtonLook {
  Rgba fill;
  WidgetDecoration decoration;
  std::uint32_t label_colour, icon_colour;
};

// An outline is made by painting eight tinted copies of the icon around its place and then the
// icon itself over them. A null icon paints nothing.
void paint_icon(DisplayList& out, const vantrel_icon::IconSource* icon, const Rect& box, float size,
                std::uint32_t colour, const std::optional<IconOutline>& outline, const LayoutContext& ctx) {
  if (!icon) return;
  const auto draw = [&](float dx, float dy, std::uint32_t tint) {
    DisplayList image = prepare_icon_image({icon, size, tint}, box.moved(dx, dy), ctx, VantrelButton::kLogTarget,
                                           "failed to prepare button icon image for '");
    display_list_append(out, std::move(image));
  };
  if (outline) {
    // The icon's own brightness picks the tint: a dark grey with all three bytes at 32 has
    // brightness 32, below 128, and takes the tint for dark icons.
    const std::uint32_t tint = colour_luminance_bytes(colour) < 128.0f ? outline->for_dark_icons : outline->for_light_icons;
    // A unit covers different numbers of pixels across and down, so the outline width is converted
    // once for each axis.
    const float ox = ctx.px_to_units_x(outline->width), oy = ctx.px_to_units_y(outline->width);
    // The diagonal factor 0.72 puts those copies about 1.02 outline widths away, close to the
    // straight ones, so the outline looks equally thick all round.
    for (const auto& [dx, dy] : {std::pair{-1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}, {0.0f, 1.0f}, {0.72f, 0.72f},
                                 {-0.72f, 0.72f}, {0.72f, -0.72f}, {-0.72f, -0.72f}})
      draw(dx * ox, dy * oy, tint);
  }
  // Painted last so that it covers the middle of the outline copies.
  draw(0.0f, 0.0f, colour);
}

}  // namespace

void VantrelButton::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  // 1. The state's colours and decoration.
  ButtonLook look{with_alpha(toggled ? Rgba{style.toggled_fill[0], style.toggled_fill[1], style.toggled_fill[2], 0}
                                     : Rgba{style.fill[0], style.fill[1], style.fill[2], 0},
                             style.fill_alpha),
                  toggled ? style.toggled_decoration : style.decoration,
                  toggled || focused ? style.label_emphasis_colour : style.label_colour,
                  toggled || focused ? style.icon_emphasis_colour : style.icon_colour};
  // Read once, so the override and the press overlay below agree even if the release hold runs out
  // during this call.
  const bool pressed_look = shows_pressed();
  // Pressed wins over hovered, and a missing pressed_style does not fall back to hover_style. The
  // conditional yields a temporary, which this const reference keeps alive to the end of the
  // function.
  const std::optional<StateOverride>& over = pressed_look ? style.pressed_style : hovered ? style.hover_style : std::nullopt;
  if (over) {
    // A colour override keeps the current opacity; only the separate alpha override on the next
    // line changes it.
    if (over->colour) look.fill = {(*over->colour)[0], (*over->colour)[1], (*over->colour)[2], look.fill[3]};
    if (over->alpha) look.fill[3] = *over->alpha;
    if (over->decoration) look.decoration = *over->decoration;
    if (over->label_colour) look.label_colour = *over->label_colour;
    if (over->icon_colour) look.icon_colour = *over->icon_colour;
  }
  // Applied after the overrides, so it dims whatever colours they chose: a fill alpha of 0.8
  // becomes 0.44.
  if (!enabled) {
    look.label_colour = packed_with_alpha(look.label_colour, kDisabledAlpha);
    look.icon_colour = packed_with_alpha(look.icon_colour, kDisabledAlpha);
    look.fill[3] *= kDisabledAlpha;
  }
  // Taken from the resolved decoration, so the pulse and overlays follow the same corners as the
  // surface beneath them.
  const std::array<float, 4>& radii = look.decoration.corner_radii;
  constexpr std::array<float, 4> kAllSides{1, 1, 1, 1};

  // 2-5. Surface, attention pulse, hover and press overlays, focus ring.
  paint_surface(out, local, ctx, look.fill, look.decoration);
  if (enabled && attention) {
    const vantrel_theme::Rgba base = vantrel_theme::theme().attention_colour;
    const double s = animation_seconds();
    // A smooth wave from 0 to 1 and back: 0 at the start of a period, 1 after 0.9 s and 0 again at
    // 1.8 s. It moves the pulse's fill between 0.08 and 0.30 of the theme colour's alpha and its
    // border between 0.4 and 1.0.
    const float a = static_cast<float>((1.0 - std::cos(2.0 * std::numbers::pi * s / kAttentionPeriod)) / 2.0);
    paint_surface(out, local, ctx, with_alpha(base, (0.22f * a + 0.08f) * base[3]),
                  WidgetDecoration{BorderSide::solid(with_alpha(base, (0.6f * a + 0.4f) * base[3]), 2.0f),
                                   BorderSide::solid(with_alpha(base, (0.6f * a + 0.4f) * base[3]), 2.0f),
                                   BorderSide::solid(with_alpha(base, (0.6f * a + 0.4f) * base[3]), 2.0f),
                                   BorderSide::solid(with_alpha(base, (0.6f * a + 0.4f) * base[3]), 2.0f), radii});
  }
  if (hovered) paint_rounded_rect(out, local, ctx, radii, style.hover_tint, {}, 0.0f, kAllSides);
  if (pressed_look) paint_rounded_rect(out, local, ctx, radii, style.pressed_tint, {}, 0.0f, kAllSides);
  if (focused) {
    // The ring sits 3 logical pixels inside each edge. The rect keeps its centre, so only the size
    // shrinks, by twice that amount, and stops at zero on a tiny button.
    const float fx = ctx.px_to_units_x(3.0f), fy = ctx.px_to_units_y(3.0f);
    paint_surface_border(out, Rect{local.x, local.y, std::max(local.width - 2 * fx, 0.0f),
                                   std::max(local.height - 2 * fy, 0.0f)},
                         ctx, style.focus_decoration);
  }

  // 6. Content area.
  const float px = ctx.px_to_units_x(kPaddingX), py = ctx.px_to_units_y(kPaddingY), gap = ctx.px_to_units_x(kGap);
  // Padding comes off the size alone, since x and y are the centre; a button smaller than its
  // padding gets an empty area.
  Rect content{local.x, local.y, std::max(local.width - 2 * px, 0.0f), std::max(local.height - 2 * py, 0.0f)};

  // 7-8. Busy and confirmation replace the content.
  if (is_busy()) {
    const Rgba label_rgba = rgba_of(look.label_colour);
    SpinnerStyle spinner;
    spinner.bright_colour = label_rgba;
    spinner.dim_colour = with_alpha(label_rgba, label_rgba[3] * 0.18f);
    DisplayList dots;
    paint_spinner_dots(spinner, dots, local.local(), ctx);
    // The dots are laid out in the button's own coordinates and then nested at its place.
    // Returning here also leaves out the badge.
    push_nested(out, std::move(dots), local);
    return;
  }
  if (is_confirming()) {
    paint_icon(out, tick_icon(), local, kTickSize, look.label_colour, std::nullopt, ctx);
    return;
  }

  const std::string& text = toggled ? toggled_label : label;
  const float font = font_px(ctx), line = line_px(ctx);
  TextStyleBytes bytes{};
  bytes[kAlignByte] = label_alignment_override.value_or(label_alignment);
  const auto paint_label = [&](const Rect& box) {
    // Callers may pass a box with no room left; nothing is drawn then.
    if (text.empty() || box.width <= 0.0f) return;
    // One line, centred vertically in its box; a label wider than the box
    // shrinks, and is cut with a mark only below the floor.
    const FittedLabel fitted = fit_label_line(text, box.width * 0.5f * std::max(ctx.width, 1.0f), font, line, bytes);
    // Turns the fitted line height back into units: 20 px in a context 800 px high is 20 / 400 =
    // 0.05. It is capped by the box, and the unchanged centre keeps the line in the middle.
    const float h = std::min(fitted.line_px / (0.5f * std::max(ctx.height, 1.0f)), box.height);
    paint_text_layout(out,
                      text_run(fitted.text, Rect{box.x, box.y, box.width, h}, fitted.font_px, fitted.line_px,
                               look.label_colour, bytes),
                      std::nullopt);
  };
  const float iw = ctx.px_to_units_x(icon_size[0]), ih = ctx.px_to_units_y(icon_size[1]);
  const float icon_px = std::min(icon_size[0], icon_size[1]);

  // 9. With the main icon.
  if (icon) {
    if (icon_only) {
      paint_icon(out, icon, Rect{local.x, local.y, iw, ih}, icon_px, look.icon_colour, style.icon_outline, ctx);
    } else if (icon_position >= 2) {
      // Stacked layout: the boxes are first worked out with the icon on top, then swapped if the
      // label goes first.
      const float label_h = line / (0.5f * std::max(ctx.height, 1.0f));
      const float total = ih + py + label_h;
      // In pixel terms, with icon 24, gap 6 and label 20, total is 50 and top is 25 above the
      // centre. The icon centre is then at 13 and the label centre at -15; swapped they are at -13
      // and 15, filling the same 50.
      const float top = content.y + total / 2;
      const Rect icon_box{content.x, top - ih / 2, iw, ih};
      const Rect label_box{content.x, top - ih - py - label_h / 2, content.width, label_h};
      const bool icon_first = icon_position == 2;
      paint_icon(out, icon, icon_first ? icon_box : icon_box.moved(0, -(label_h + py)), icon_px, look.icon_colour,
                 style.icon_outline, ctx);
      paint_label(icon_first ? label_box : label_box.moved(0, ih + py));
    } else {
      // The label gets its measured width, but no more than what the icon and gap leave free;
      // paint_label shrinks longer text into that.
      const float text_w =
          std::min(text_line_width(text, font, line, bytes) / (0.5f * std::max(ctx.width, 1.0f)),
                   std::max(content.width - iw - gap, 0.0f));
      // Without text the gap goes too, which leaves the icon exactly centred.
      const float total = iw + (text_w > 0.0f ? gap + text_w : 0.0f);
      // Icon and label are centred as one group. With icon 24, gap 10 and text 60, total is 94 and
      // left is -47 from the centre, so with the icon first the centres fall at -35 and 17.
      const float left = content.x - total / 2;
      const bool icon_first = icon_position == 0;
      const float icon_x = icon_first ? left + iw / 2 : left + total - iw / 2;
      const float label_x = icon_first ? left + iw + gap + text_w / 2 : left + text_w / 2;
      paint_icon(out, icon, Rect{icon_x, content.y, iw, ih}, icon_px, look.icon_colour, style.icon_outline, ctx);
      paint_label(Rect{label_x, content.y, text_w, content.height});
    }
  } else {
    // 10. Leading icon, swatch, trailing icon, then the label in what is left.
    float left = content.min_x();
    const float side = ctx.px_to_units_x(std::min(icon_size[0], icon_size[1]));
    // Cuts the next slot from the left edge of the free space and moves that edge past it and one
    // gap. The order of calls is the order on screen, so trailing_icon too ends up before the
    // label.
    const auto take = [&](float w) {
      const Rect r{left + w / 2, content.y, w, content.height};
      left += w + gap;
      return r;
    };
    if (leading_icon) {
      const Rect r = take(side);
      paint_icon(out, leading_icon, r, icon_px, look.icon_colour, style.icon_outline, ctx);
    }
    if (swatch) {
      const float s_px = std::min(icon_size[0], 16.0f);
      const Rect r = take(ctx.px_to_units_x(s_px));
      const Rect square{r.x, r.y, ctx.px_to_units_x(s_px), ctx.px_to_units_y(s_px)};
      // Starts from the base decoration, not the resolved one, so toggling, hovering or pressing
      // does not change the swatch's border. Only its corners are replaced, at 0.3 of the side:
      // 4.8 for 16 px.
      WidgetDecoration d = style.decoration;
      d.corner_radii = {0.3f * s_px, 0.3f * s_px, 0.3f * s_px, 0.3f * s_px};
      DisplayList swatch_list;
      paint_surface(swatch_list, square.local(), ctx, *swatch, d);
      push_nested(out, std::move(swatch_list), square);
    }
    if (trailing_icon) {
      const Rect r = take(side);
      paint_icon(out, trailing_icon, r, icon_px, look.icon_colour, style.icon_outline, ctx);
    }
    // The label box runs from the last slot to the right padding edge; if the slots used up the
    // space its width is 0 and no label is drawn.
    paint_label(Rect{(left + content.max_x()) / 2, content.y, std::max(content.max_x() - left, 0.0f), content.height});
  }

  // 13. Badge dot at the top-right corner.
  if (badge) {
    const float height_px = local.height * 0.5f * ctx.height;
    // A sixth of the button's height, but at least 3.5 logical pixels: at scale 1 a 36 px button
    // gets a 6 px dot, and the minimum applies below 21 px.
    const float d = std::max(height_px / 6.0f, 3.5f * ctx.scale);
    // Both insets come from the height, so the dot is the same pixel distance from the top and
    // right edges, 6.3 px on a 36 px button, however wide the button is.
    const float inset_x = 0.175f * height_px / (0.5f * std::max(ctx.width, 1.0f));
    const float inset_y = 0.175f * local.height;
    const float dw = d / (0.5f * std::max(ctx.width, 1.0f)), dh = d / (0.5f * std::max(ctx.height, 1.0f));
    const Rect dot{local.max_x() - inset_x - dw / 2, local.max_y() - inset_y - dh / 2, dw, dh};
    // Half the diameter makes the rounded rect a circle. Dividing by the scale returns to logical
    // pixels, and the tiny floor avoids a division by zero.
    const float r = d / 2 / std::max(ctx.scale, 1e-6f);
    paint_rounded_rect(out, dot, ctx, {r, r, r, r}, rgba_of(badge_colour), {}, 0.0f, kAllSides, 2);
  }
}

}  // namespace qim::vantrel_widgets::vantrel_button

namespace qim::vantrel_widgets::vantrel_button {

AccessibleNode VantrelButton::accessible() const {
  AccessibleNode node{.role = accessible_role ? *accessible_role
                              : is_toggle     ? AccessibleRole::ToggleButton
                                              : AccessibleRole::PushButton};
  // An empty toggled_label falls back to the ordinary label, so toggling does not leave a labelled
  // button without its name.
  const std::string& shown = toggled && !toggled_label.empty() ? toggled_label : label;
  // An icon-only button is named by its hint; a labelled one keeps the hint
  // as its description.
  node.name = !icon_only && !shown.empty() ? shown
              : !hint.empty()             ? hint
              : !accessible_name.empty()  ? accessible_name
                                          : shown;
  // Skipped when the hint already serves as the name, so the same words are not given twice.
  if (node.name != hint) node.description = hint;
  node.enabled = enabled && activation_mode == ActivationMode::Normal;
  node.checkable = is_toggle;
  node.checked = is_toggle && toggled;
  // A toggle that is on counts as pressed even when no pointer or feedback holds it down.
  node.pressed = shows_pressed() || (is_toggle && toggled);
  return node;
}

}  // namespace qim::vantrel_widgets::vantrel_button
