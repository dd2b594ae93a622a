#include "vantrel_overlay/dialog/dialog_entry_default.h"

#include <algorithm>

#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim::vantrel_overlay::dialog {

runtime::OverlaySpec dialog_entry_default() {
  runtime::OverlaySpec spec = application_dialog_spec();
  const vantrel_theme::Theme theme = vantrel_theme::theme();
  // A theme may carry a negative radius; a corner never rounds inward.
  const float radius = std::max(theme.dialog_frame_radius, 0.0f);
  spec.decoration.fill = theme.dialog_frame_fill;
  spec.decoration.decoration = vantrel_widgets::WidgetDecoration::uniform(theme.dialog_frame_border, 1.0f, radius);
  spec.corner_radii = {radius, radius, radius, radius};
  spec.dismiss_on_barrier_tap = true;
  return spec;
}

}  // namespace qim::vantrel_overlay::dialog
