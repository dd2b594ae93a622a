/*
 * Draws the profile card at the head of the drawer and decides which parts of it open the profile.
 * `render` paints the surface, then the picture or a fallback icon, then the name and the handle,
 * each in a box from `box_from_top`. `opens_at` rebuilds the same boxes for hit testing, and both
 * the tap and the hover cursor rely on it. The two sides share the constants below but repeat the
 * text sizes and the blank checks, so a layout change has to be made in both.
 */
#include "shell/drawers/profile_header_widget.h"

#include <algorithm>

#include "base/unicode_space.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_widgets/painting/image_paint.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "vantrel_widgets/vantrelIcon/icon_image.h"

namespace qim_app_shared::shell::drawers {
namespace {

namespace vw = qim::vantrel_widgets;

// The picture spans 12..92 px and the name 110..134. The handle starts 30 px below the name's top,
// at 140, which leaves 6 px between the lines.
constexpr float kPictureSize = 80.0f;
constexpr float kPictureTop = 12.0f;
constexpr float kNameTop = 110.0f;
constexpr float kHandleGap = 30.0f;

// A box `w` by `h` logical px, centred horizontally, its top `top` below the rectangle's top edge.
Rect box_from_top(const Rect& local, const LayoutContext& ctx, float w, float h, float top) {
  // A rectangle is held by its centre with y growing upwards, so the offset and half the height
  // are subtracted from the top edge. The 80 px picture at offset 12 is centred 52 px below that
  // edge.
  const float uw = ctx.px_to_units_x(w), uh = ctx.px_to_units_y(h);
  return {local.x, local.max_y() - ctx.px_to_units_y(top) - uh * 0.5f, uw, uh};
}

void paint_centred_text(DisplayList& out, const std::string& text, const Rect& box, float size, float line,
                        std::uint32_t colour, const LayoutContext& ctx) {
  std::array<std::uint8_t, 6> style{};
  style[vw::kAlignByte] = 2;
  vw::paint_text_layout(out, vw::text_run(text, box, vw::text_px(size, ctx.scale), vw::text_px(line, ctx.scale), colour, style),
                        std::nullopt);
}

}  // namespace

bool DrawerProfileHeaderWidget::opens_at(float x, float y, const Rect& local, const LayoutContext& ctx) const {
  // With no action set nothing is clickable: the cursor stays an arrow, and `tap` never calls an
  // empty function.
  if (!on_open) return false;
  if (box_from_top(local, ctx, kPictureSize, kPictureSize, kPictureTop).contains(x, y)) return true;
  // The name's and the handle's lines, as wide as the texts may run.
  const float text_width = std::max(ctx.units_to_px_x(local.width) - 48.0f, 0.0f);
  const bool has_name = !qim::trim_unicode_space(view.display_name).empty();
  const bool has_handle = !qim::trim_unicode_space(view.handle).empty();
  if (has_name && box_from_top(local, ctx, text_width, 24.0f, kNameTop).contains(x, y)) return true;
  // Without a name the handle moves up to 110, as it does in `render`.
  const float handle_top = has_name ? kNameTop + kHandleGap : kNameTop;
  return has_handle && box_from_top(local, ctx, text_width, 18.0f, handle_top).contains(x, y);
}

bool DrawerProfileHeaderWidget::tap(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (!opens_at(x, y, local, ctx)) return false;
  on_open();
  return true;
}

qim::vantrel_widgets::CursorKind DrawerProfileHeaderWidget::pointer_hover(float x, float y, const Rect& local,
                                                                         const LayoutContext& ctx) {
  return opens_at(x, y, local, ctx) ? qim::vantrel_widgets::CursorKind::Hand : qim::vantrel_widgets::CursorKind::Arrow;
}

void DrawerProfileHeaderWidget::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  const qim::vantrel_theme::Theme t = qim::vantrel_theme::theme();
  vw::SurfaceStyle card = vw::surface_style_from_theme();
  card.decoration.corner_radii = {t.corner_radius, t.corner_radius, t.corner_radius, t.corner_radius};
  // The surface goes first because the picture and the texts are painted over it.
  vw::paint_decoration(out, local, ctx, card);

  const Rect picture = box_from_top(local, ctx, kPictureSize, kPictureSize, kPictureTop);
  if (view.picture) {
    vw::display_list_append(out, vw::image_display_list({.image = view.picture}, picture));
  } else {
    const bool dark = qim::vantrel_theme::theme_is_dark();
    // The fallback icon is tinted against the theme: near white on dark, near black on light.
    const std::uint32_t tint = dark ? qim::vantrel_theme::pack_rgba(0xEE, 0xEE, 0xEE) : qim::vantrel_theme::pack_rgba(0x1F, 0x1F, 0x1F);
    vw::display_list_append(out, vw::prepare_icon_image({.icon = qim::vantrel_icon::icon_catalog_find("tavik"),
                                                         .fixed_size = kPictureSize, .tint = tint},
                                                        picture, ctx));
  }

  const float text_width = std::max(ctx.units_to_px_x(local.width) - 48.0f, 0.0f);
  // A name of nothing but white space counts as missing, yet a name that passes is painted
  // untrimmed.
  const bool has_name = !qim::trim_unicode_space(view.display_name).empty();
  if (has_name) {
    paint_centred_text(out, view.display_name, box_from_top(local, ctx, text_width, 24.0f, kNameTop), 18.0f, 24.0f,
                       t.text_colour, ctx);
  }
  if (!qim::trim_unicode_space(view.handle).empty()) {
    const float top = has_name ? kNameTop + kHandleGap : kNameTop;
    paint_centred_text(out, view.handle, box_from_top(local, ctx, text_width, 18.0f, top), 13.0f, 18.0f,
                       t.text_secondary_colour, ctx);
  }
}

}  // namespace qim_app_shared::shell::drawers
