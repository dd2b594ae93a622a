/*
 * Paints a scrim whose alpha is scaled by a fade, and consumes taps within its rectangle. The
 * owner's ticks drive the fade through advance_animation, and render reads the resulting opacity.
 */
#include "vantrel_widgets/vantrelOverlayBarrier/vantrel_overlay_barrier.h"

#include "vantrel_widgets/painting/painters.h"

namespace qim::vantrel_widgets::vantrel_overlay_barrier {

VantrelOverlayBarrier::VantrelOverlayBarrier(vantrel_theme::Rgba scrim, Instant now)
    : colour{scrim[0], scrim[1], scrim[2]}, alpha(scrim[3]) {
  (void)now;  // the fade's clock starts on the first tick, not at creation
  if (alpha > 0.0f) {
    // Marks the fade as running and due at once; a fully transparent scrim skips this.
    fade.deadline = now;
    opacity = 0.0f;
  }
}

void VantrelOverlayBarrier::render(DisplayList& out, const Rect& local, const LayoutContext&) {
  const float a = alpha * opacity;
  if (a <= 0.0f) return;
  paint_plain_box(out, local, vantrel_theme::Rgba{colour[0], colour[1], colour[2], a});
}

void VantrelOverlayBarrier::advance_animation(Instant now, const LayoutContext&) {
  if (const auto h = fade.tick(now)) opacity = fade_opacity(*h);
}

bool VantrelOverlayBarrier::tap(float x, float y, const Rect& local, const LayoutContext&) {
  // Inside the rectangle the tap is consumed even when no action is set.
  if (!local.contains(x, y)) return false;
  if (tap_action) tap_action();
  return true;
}

}  // namespace qim::vantrel_widgets::vantrel_overlay_barrier
