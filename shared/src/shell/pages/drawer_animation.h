#pragma once
// Opening and closing the shell's sliding panels. With animation a change
// runs from the current progress towards its end; without, it jumps there.

#include "shell/pages/shell_shared_state.h"

namespace qim_app_shared::shell::pages {

/// Progress within this of an end counts as at that end.
inline constexpr float kProgressEpsilon = 1.1920929e-7f;
/// How long a panel takes to slide fully.
inline constexpr double kPanelSlideSeconds = 0.24;

struct DrawerAnimation {
  /// Closes the search panel, then opens the drawer on `panel` and `mode`.
  static void set_open(ShellSharedState& shell, std::uint8_t panel, std::uint8_t mode, bool animate, Instant now);
  /// Closes `panel` (the drawer or the search panel); its bytes are kept.
  static void close(SlidingPanel& panel, bool animate, Instant now);
  /// Advances a running slide to `now`: ease-out cubic over the slide time;
  /// at the end the panel settles (present follows the open target). True
  /// when the progress moved.
  static bool step(SlidingPanel& panel, Instant now);
};

}  // namespace qim_app_shared::shell::pages
