/*
 * Draws one picture or a placeholder text on a rounded surface and runs its timed fades, corner
 * buttons and full-window view. The setters record state and stamp times from `clock`; the opacity
 * functions turn those stamps into progress, so drawing, wake-ups and pointer handling agree on
 * what shows at a given moment. Rendering goes from surface to picture or placeholder, then to
 * either the veil with its spinner or the corner buttons. Hit testing uses the same rectangles as
 * drawing, and `hover` and `pressed` hold indices into `controls`.
 */
#include "vantrel_overlay/image_box/vantrel_image_box.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "vantrel_icon/icon_catalog.h"
#include "vantrel_overlay/dialog/content_view.h"
#include "vantrel_theme/theme.h"
#include "vantrel_controller/display_list/texture_origin.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/spinner_dots.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelImage/vantrel_image.h"
#include "vantrel_widgets/vantrelText/text_request.h"

namespace qim::vantrel_widgets::vantrel_image_box::api {
namespace {

// In px: a 28 px button repeated every 34 px leaves a gap of 6 px between neighbours.
constexpr float kControlSize = 28, kControlInset = 8, kControlStep = 34;
constexpr std::chrono::nanoseconds kStep{8'333'333};

// Eases in and out with zero slope at both ends: 0.25 gives about 0.16, 0.5 gives 0.5. It expects
// t within 0 to 1, which transition() keeps.
float smooth(float t) { return (3 - 2 * t) * t * t; }

// Progress of a wait-then-fade transition that began at `since`.
float transition(Instant now, Instant since) {
  const auto e = now - since;
  // Nothing moves during the wait. With 110 ms of wait and 180 ms of fade, 200 ms after the start
  // gives 90 / 180 = 0.5, and 290 ms gives 1.
  if (e <= VantrelImageBox::kWait) return 0.0f;
  const float t = std::chrono::duration<float>(e - VantrelImageBox::kWait).count() /
                  std::chrono::duration<float>(VantrelImageBox::kFade).count();
  return std::min(1.0f, t);
}

// Compares from cheap to dear: the same object, then the dimensions, then the same buffer, and
// only at the end the pixels themselves. Two null images count as equal.
bool same_pixels(const Image& a, const Image& b) {
  if (a == b) return true;
  if (!a || !b || a->width != b->width || a->height != b->height || a->alpha_mask != b->alpha_mask) return false;
  if (a->pixels == b->pixels) return true;
  return a->pixels && b->pixels && *a->pixels == *b->pixels;
}

WidgetDecoration default_surface(const vantrel_theme::Theme& t) {
  return WidgetDecoration::uniform(t.field_border, 1.0f, std::max(t.corner_radius, 0.0f));
}

// The next multiple of kStep after `start` that lies strictly after `now`, so a wake-up is never
// due at once. At 20 ms past the start two steps are complete and the result is three steps, about
// 25 ms. A start still ahead of `now` counts as zero elapsed.
std::optional<Instant> next_on_grid(Instant now, Instant start) {
  const auto since = std::max(now - start, Instant::duration::zero());
  const auto steps = std::chrono::duration_cast<std::chrono::nanoseconds>(since) / kStep;
  return start + (steps + 1) * kStep;
}

}  // namespace

PictureGeometry fit_picture(ImageBoxFit fit, std::uint32_t iw, std::uint32_t ih, const Rect& box,
                            const LayoutContext& ctx, std::array<float, 2> focal) {
  PictureGeometry g{box, {0, 0, 1, 1}};
  // Box lengths are in window units, where 2 spans the window: a width of 1.5 in a 400 px window
  // is 300 px.
  const float w = box.width / 2 * ctx.width, h = box.height / 2 * ctx.height;
  if (iw == 0 || ih == 0 || fit == ImageBoxFit::Stretch) return g;
  // One picture pixel per window px around the box's centre, whatever the box's size, so the
  // result may be larger than the box.
  if (fit == ImageBoxFit::Natural) {
    g.rect.width = 2 * float(iw) / std::max(ctx.width, 1.0f);
    g.rect.height = 2 * float(ih) / std::max(ctx.height, 1.0f);
    return g;
  }
  // Written as a negation so that NaN is caught as well as zero; the divisions below need a
  // positive size.
  if (!(w > 0) || !(h > 0)) return g;
  if (fit == ImageBoxFit::Contain) {
    // The tighter side sets the scale: 200 × 100 in a box of 300 × 300 px gives min(1.5, 3) = 1.5,
    // so 300 × 150. The min with the box below absorbs rounding.
    const float s = std::min(w / float(iw), h / float(ih));
    g.rect.width = std::min(2 * float(iw) * s / std::max(ctx.width, 1.0f), box.width);
    g.rect.height = std::min(2 * float(ih) * s / std::max(ctx.height, 1.0f), box.height);
    return g;
  }
  // Cover keeps the whole box as the rectangle and crops the texture instead, along the one axis
  // where the picture is relatively longer.
  const float image_aspect = float(iw) / float(ih), box_aspect = w / h;
  if (image_aspect > box_aspect) {
    const float v = std::min(1.0f, box_aspect * float(ih) / float(iw));
    // Centres the visible part on the focal point, then pushes it back inside the texture. A 200 ×
    // 100 picture in a square box shows v = 0.5 of its width; a focal x of 0.9 asks for left =
    // 0.65 and gets 0.5.
    const float left = std::clamp(std::clamp(focal[0], 0.0f, 1.0f) - v / 2, 0.0f, 1.0f - v);
    g.uv = {left, 0, left + v, 1};
  } else {
    const float v = std::min(1.0f, float(iw) / box_aspect / float(ih));
    const float top = std::clamp(std::clamp(focal[1], 0.0f, 1.0f) - v / 2, 0.0f, 1.0f - v);
    g.uv = {0, top, 1, top + v};
  }
  return g;
}

bool VantrelImageBox::set_image(Image next) {
  if (!image && !next) return false;
  // Equal pixels in a new object are adopted without touching the time stamps, so reloading the
  // same picture does not make it blink.
  if (image && next && same_pixels(image, next)) {
    image = std::move(next);
    return false;
  }
  const Instant now = clock();
  image_since = next ? std::optional(now) : std::nullopt;
  // A recorded veil fade restarts at the same instant as the picture's, so one leaves while the
  // other arrives. Without a picture the veil goes at once.
  if (loading_fade_since) loading_fade_since = next ? std::optional(now) : std::nullopt;
  image = std::move(next);
  return true;
}

bool VantrelImageBox::set_loading(bool on) {
  if (on == loading) return false;
  const Instant now = clock();
  loading = on;
  if (on) {
    if (!loading_since) loading_since = now;
    loading_fade_since.reset();
    // Controls cannot be hit under the veil, so a hover or press from before must not survive into
    // loading.
    hover.reset();
    pressed.reset();
  } else {
    loading_since.reset();
    // One shared stamp keeps the picture's fade-in and the veil's fade-out in step. With no
    // picture there is nothing to reveal, and the veil is dropped without a fade.
    if (image) image_since = loading_fade_since = now;
  }
  return true;
}

bool VantrelImageBox::set_focal_point(float x, float y) {
  // NaN and infinity fall back to the centre, since clamp alone would let NaN through to the
  // texture coordinates.
  const auto clean = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.5f; };
  const std::array<float, 2> next{clean(x), clean(y)};
  if (next == focal_point) return false;
  focal_point = next;
  return true;
}

void VantrelImageBox::add_control(std::string icon_name, std::uint8_t corner, std::function<void()> action,
                                  bool visible) {
  // The lookup has to come before the next statement, which moves the name away.
  const auto* icon = vantrel_icon::icon_catalog_find(icon_name);
  controls.push_back({std::move(icon_name), icon, std::move(action), visible, corner});
}

void VantrelImageBox::set_control_visible(std::string_view icon_name, bool visible) {
  for (auto& c : controls)
    if (c.icon_name == icon_name) c.visible = visible;
  // Also true for an index past the end, because `controls` is public and may have shrunk since
  // the index was stored.
  const auto gone = [&](const std::optional<std::size_t>& i) { return i && (*i >= controls.size() || !controls[*i].visible); };
  if (gone(hover)) hover.reset();
  if (gone(pressed)) pressed.reset();
}

// Stays at 1 through the wait after loading ends, then eases down to 0. Without a fade stamp it is
// 0.
float VantrelImageBox::loading_opacity(Instant now) const {
  if (loading) return 1.0f;
  if (!loading_fade_since) return 0.0f;
  return 1.0f - smooth(transition(now, *loading_fade_since));
}

float VantrelImageBox::fade_progress(Instant now) const {
  return image_since ? transition(now, *image_since) : 1.0f;
}

bool VantrelImageBox::fade_complete(Instant now) const { return !image_since || now - *image_since >= kWait + kFade; }

std::vector<std::optional<Rect>> VantrelImageBox::control_rects(const Rect& local, const LayoutContext& ctx) const {
  std::vector<std::optional<Rect>> out(controls.size());
  std::array<int, 4> placed{};
  const float sx = ctx.px_to_units_x(kControlSize), sy = ctx.px_to_units_y(kControlSize);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const ImageBoxControl& c = controls[i];
    if (!c.visible) continue;
    // The mask keeps a corner value above 3 from indexing past `placed`.
    const int corner = c.corner & 3;
    // Only visible controls take a slot, so hiding one closes the gap. The second control in a
    // corner has its centre 8 + 14 + 34 = 56 px from the side edge.
    const float along = ctx.px_to_units_x(kControlInset + kControlSize / 2 + kControlStep * float(placed[corner]++));
    const float down = ctx.px_to_units_y(kControlInset + kControlSize / 2);
    const bool left = corner == 0 || corner == 2, top = corner == 0 || corner == 1;
    const float x = left ? local.min_x() + along : local.max_x() - along;
    // Window units grow upwards, so the top edge is max_y.
    const float y = top ? local.max_y() - down : local.min_y() + down;
    out[i] = Rect{x, y, sx, sy};
  }
  return out;
}

std::optional<std::size_t> VantrelImageBox::hit_control(float x, float y, const Rect& local,
                                                        const LayoutContext& ctx) const {
  // Blocks hits until the veil is fully gone, just as render draws no controls while any of it is
  // left.
  if (loading_opacity(clock()) > 0) return std::nullopt;
  const auto rects = control_rects(local, ctx);
  for (std::size_t i = rects.size(); i-- > 0;)
    if (rects[i] && rects[i]->contains(x, y)) return i;
  return std::nullopt;
}

void VantrelImageBox::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  const vantrel_theme::Theme t = vantrel_theme::theme();
  const Instant now = clock();
  const WidgetDecoration surface = surface_decoration.value_or(default_surface(t));
  paint_surface(out, local, ctx, background.value_or(t.background), surface);

  if (image) {
    const float u = fade_progress(now);
    ImagePrimitive picture;
    picture.image = image;
    // Zero covers the whole wait, not only the first frame.
    if (u <= 0) {
      picture.rect = Rect{};
      picture.tint = {0, 0, 0, 0};
      picture.reserved_byte = 1;  // hidden: referenced by the frame, not drawn
    } else {
      const PictureGeometry g = fit_picture(fit, image->width, image->height, local, ctx, focal_point);
      const Rgba tt = rgba_of(tint.value_or(0xffffffffu));
      picture.rect = g.rect;
      // Only alpha follows the fade; the tint's own alpha remains the upper limit.
      picture.tint = {tt[0], tt[1], tt[2], tt[3] * smooth(u)};
      picture.corner_radii = vantrel_image::picture_corner_radii(
          surface.corner_radii, ctx.scale, g.rect.width / 2 * ctx.width, g.rect.height / 2 * ctx.height);
      set_texture_rect(picture, g.uv);
      const Rect& r = g.rect;
      // The clip lists the picture's four corners in order around the rectangle, starting at min
      // x, min y.
      picture.clip = ImageClip{{r.min_x(), r.min_y(), r.max_x(), r.min_y()}, {r.max_x(), r.max_y(), r.min_x(), r.max_y()}};
      picture.frame = local;
    }
    out.images.push_back(std::move(picture));
  } else if (placeholder) {
    const float size = text_size.value_or(14.0f);
    std::array<std::uint8_t, 6> style{};
    style[kAlignByte] = 2;
    const float font = text_px(size, ctx.scale), line = text_px(size * 1.35f, ctx.scale);
    // A placeholder of one line sits in the middle of the box, not at its top.
    Rect box = local;
    const float line_units = line / std::max(ctx.height, 1.0f) * 2.0f;
    if (line_units < local.height && text_line_width(*placeholder, font, line, style) <= local.width * 0.5f * ctx.width) {
      box = Rect{local.x, local.y, local.width, line_units};  // same centre, one line high
    }
    paint_text_layout(out, text_run(*placeholder, box, font, line, placeholder_colour.value_or(t.text_secondary_colour), style),
                      std::nullopt);
  }

  const float p = loading_opacity(now);
  if (p > 0) {
    Rgba veil = veil_colour.value_or(Rgba{0, 0, 0, 0.16f});
    veil[3] *= p;
    WidgetDecoration no_border;
    // The veil takes the surface's radii, or it would show square corners outside the rounded box.
    no_border.corner_radii = surface.corner_radii;
    paint_surface(out, local, ctx, veil, no_border);
    SpinnerStyle spinner;
    Rgba lead = spinner_colour.value_or(Rgba{t.accent[0], t.accent[1], t.accent[2], 1.0f});
    // The default tail copies the lead's colour with alpha 0.2. Both alphas are scaled by p only
    // afterwards, so the veil's fade is applied once to each.
    Rgba tail = spinner_tail_colour.value_or(Rgba{lead[0], lead[1], lead[2], 0.2f});
    lead[3] *= p;
    tail[3] *= p;
    spinner.bright_colour = lead;
    spinner.dim_colour = tail;
    spinner.size = std::max(spinner_size.value_or(34.0f), 1.0f);
    paint_spinner_dots(spinner, out, local, ctx);
    return;
  }
  const auto rects = control_rects(local, ctx);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (!rects[i]) continue;
    vantrel_button::VantrelButton button;
    button.icon = controls[i].icon;
    button.icon_only = true;
    button.icon_size = {16, 24};
    button.style = control_style.value_or(vantrel_button::ButtonStyle::bordered_from_theme());
    button.hovered = hover == i;
    button.pressed = pressed == i;
    // The button draws around its own origin into a separate list, which is then placed at the
    // control's rectangle.
    DisplayList content;
    button.render(content, rects[i]->local(), ctx);
    push_nested(out, std::move(content), *rects[i]);
  }
}

std::optional<Instant> VantrelImageBox::next_deadline() const {
  const Instant now = clock();
  std::optional<Instant> a, b;
  if (loading) {
    // While loading there is always a next step, which keeps the spinner turning. Once loading and
    // both fades are over the result is empty and no wake-up is asked for.
    a = next_on_grid(now, loading_since.value_or(now));
  } else if (loading_fade_since && now - *loading_fade_since < kWait + kFade) {
    a = next_on_grid(now, *loading_fade_since);
  }
  if (image_since && !fade_complete(now)) b = next_on_grid(now, *image_since);
  if (a && b) return std::min(*a, *b);
  return a ? a : b;
}

// Dereferences `overlay` without a test; tap() has checked both it and the image before calling.
void VantrelImageBox::open_full_view() const {
  vantrel_overlay::dialog::ContentView view;
  view.content = std::make_unique<vantrel_image::VantrelImage>(image);
  if (full_view_aspect && std::isfinite(*full_view_aspect)) {
    view.fit = vantrel_overlay::dialog::ViewFit::KeepAspect;
    view.aspect = std::max(*full_view_aspect, 0.01f);
  }
  for (int i = 0; i < 2; ++i) {
    // The maximum is never below the minimum: 200 and 100 give 200 for both. A maximum that is not
    // finite also becomes the minimum.
    const float lo = std::isfinite(full_view_min_size[i]) ? std::max(full_view_min_size[i], 1.0f) : 1.0f;
    view.min_size[i] = lo;
    view.max_size[i] = std::isfinite(full_view_max_size[i]) ? std::max(full_view_max_size[i], lo) : lo;
  }
  const auto pad = [&](int i) { return std::max(full_view_padding[i], 0.0f); };
  view.content_insets = {pad(0), pad(1), pad(2), pad(3)};
  vantrel_overlay::dialog::overlay_open_view(*overlay, std::move(view));
}

bool VantrelImageBox::tap(float x, float y, const Rect& local, const LayoutContext& ctx) {
  // A control wins over the picture beneath it, so its tap never opens the full view, even when it
  // has no action.
  if (const auto hit = hit_control(x, y, local, ctx)) {
    hover = hit;
    pressed.reset();
    if (controls[*hit].action) controls[*hit].action();
    return true;
  }
  const Instant now = clock();
  // The picture answers only once it has fully arrived and the veil has gone.
  if (!opens_full_view || loading_opacity(now) > 0 || fade_progress(now) < 1 || !overlay || !image) return false;
  open_full_view();
  return true;
}

bool VantrelImageBox::pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) {
  const auto hit = hit_control(x, y, local, ctx);
  if (!hit) return false;
  hover = pressed = hit;
  return true;
}

bool VantrelImageBox::pointer_moved(float x, float y, const Rect& local, const LayoutContext& ctx) {
  const auto under = hit_control(x, y, local, ctx);
  // During a press only the pressed control can be hovered: sliding off clears the hover, sliding
  // back restores it, and other controls stay unlit.
  const auto next = pressed ? (under == pressed ? pressed : std::nullopt) : under;
  // exchange returns the old value, so the result is true exactly when the hover changed.
  return std::exchange(hover, next) != next;
}

bool VantrelImageBox::hover_moved(float x, float y, const Rect& local, const LayoutContext& ctx) {
  const auto under = hit_control(x, y, local, ctx);
  return std::exchange(hover, under) != under;
}

bool VantrelImageBox::pointer_leave() { return std::exchange(hover, std::nullopt).has_value(); }

CursorKind VantrelImageBox::pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) {
  const Instant now = clock();
  const bool interactive = hit_control(x, y, local, ctx).has_value() ||
                           (opens_full_view && image && loading_opacity(now) == 0 && fade_complete(now));
  return interactive ? CursorKind::Hand : CursorKind::Arrow;
}

bool VantrelImageBox::pointer_up(float x, float y, const Rect& local, const LayoutContext& ctx) {
  // The press ends here whatever follows, before any action runs.
  const auto began = std::exchange(pressed, std::nullopt);
  const auto under = hit_control(x, y, local, ctx);
  const bool hover_changed = std::exchange(hover, under) != under;
  // The action needs press and release on the same control. Releasing elsewhere runs nothing but
  // still returns true, since the pressed look has to go.
  if (began && under == began) {
    if (controls[*began].action) controls[*began].action();
    return true;
  }
  return hover_changed || began.has_value();
}

bool VantrelImageBox::clear_pointer_state() {
  const bool any = hover || pressed;
  hover.reset();
  pressed.reset();
  return any;
}

}  // namespace qim::vantrel_widgets::vantrel_image_box::api
