#include "wellbeing/widgets/promo_button/promo_button.h"

#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/image_paint.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/text_paint.h"
#include "wellbeing/widgets/px_frame.h"

namespace qim::vantrel_widgets::wellbeing::promo_button {

void VantrelWellbeingPromoButton::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  const float r = vantrel_theme::theme().corner_radius;
  const std::array<float, 4> radii = r > 0.0f ? physical_corner_radii({r, r, r, r}, local, ctx) : std::array<float, 4>{};
  if (picture) display_list_append(out, image_display_list({picture, 0xffffffffu, radii}, local));
  const PxFrame f{local, ctx};
  std::array<std::uint8_t, 6> style{};
  style[kAlignByte] = caption_placement[0];
  style[kWrapByte] = caption_placement[1];
  const Rect box = f.box(18.0f, 12.0f, f.width_px() - 36.0f, f.height_px() - 24.0f);
  if (caption.empty() || !(box.width > 0.0f) || !(box.height > 0.0f)) return;
  paint_text_layout(out,
                    text_run(caption, box, text_px(24.0f, ctx.scale), text_px(30.0f, ctx.scale),
                             vantrel_theme::pack_rgba(255, 255, 255), style),
                    std::nullopt);
}

bool VantrelWellbeingPromoButton::activate() {
  if (on_activate) on_activate();
  return true;
}

bool VantrelWellbeingPromoButton::tap(float x, float y, const Rect& local, const LayoutContext&) {
  return local.contains(x, y) && activate();
}

bool VantrelWellbeingPromoButton::key_action(KeyAction action) {
  return (action == KeyAction::Enter || action == KeyAction::Space) && activate();
}

CursorKind VantrelWellbeingPromoButton::pointer_hover(float x, float y, const Rect& local, const LayoutContext&) {
  return local.contains(x, y) ? CursorKind::Hand : CursorKind::Arrow;
}

}  // namespace qim::vantrel_widgets::wellbeing::promo_button
