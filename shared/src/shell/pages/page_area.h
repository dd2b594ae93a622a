#pragma once
// The rectangle the current page fills: the window less the safe-area
// insets, the title bar of a frameless window, the top app bar and, on the
// calendar pages, the bottom action bar.

#include "shell/pages/shell_geometry.h"

namespace qim_app_shared::shell::pages {

inline constexpr float kTitleBarHeight = 34.0f;
inline constexpr float kAppBarHeight = 60.0f;

struct PageAreaInputs {
  bool ignore_top_inset = false;
  bool ignore_bottom_inset = false;
  bool frameless = false;
  bool bottom_bar = false;
};

/// The page area's edges for one frame.
Edges page_area(const FrameMetrics& metrics, const PageAreaInputs& in);

/// The insets as the shell applies them: the top and bottom ones dropped
/// when ignored.
SafeInsets applied_insets(const SafeInsets& insets, bool ignore_top, bool ignore_bottom);

}  // namespace qim_app_shared::shell::pages
