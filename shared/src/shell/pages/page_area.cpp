/*
 * Adds up what covers the top and bottom of the window and takes it, with the side insets, off the
 * logical size.
 */
#include "shell/pages/page_area.h"

namespace qim_app_shared::shell::pages {

SafeInsets applied_insets(const SafeInsets& insets, bool ignore_top, bool ignore_bottom) {
  SafeInsets out = insets;
  if (ignore_top) out.top = 0;
  if (ignore_bottom) out.bottom = 0;
  return out;
}

Edges page_area(const FrameMetrics& metrics, const PageAreaInputs& in) {
  const SafeInsets insets = applied_insets(metrics.insets, in.ignore_top_inset, in.ignore_bottom_inset);
  // With a top inset of 20, a frameless window's page starts at 20 + 34 + 60 = 114.
  const float top = insets.top + (in.frameless ? kTitleBarHeight : 0.0f) + kAppBarHeight;
  const float bottom = insets.bottom + (in.bottom_bar ? kAppBarHeight : 0.0f);
  return {insets.left, metrics.logical_width() - insets.right, top, metrics.logical_height() - bottom};
}

}  // namespace qim_app_shared::shell::pages
