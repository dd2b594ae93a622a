#pragma once
// The drawers' button style: a light, translucent version of the theme's
// bordered button that becomes stronger on hover and press.

#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelButton/button_style.h"

namespace qim_app_shared::ui_common {

using qim::vantrel_widgets::vantrel_button::ButtonStyle;

/// The style for `theme` (the current theme when called without one).
ButtonStyle drawer_style_from_theme(const qim::vantrel_theme::Theme& theme);
ButtonStyle drawer_style_from_theme();

/// Every part compared; a NaN never equals, so such a style always counts as changed.
bool drawer_style_eq(const ButtonStyle& a, const ButtonStyle& b);

}  // namespace qim_app_shared::ui_common
