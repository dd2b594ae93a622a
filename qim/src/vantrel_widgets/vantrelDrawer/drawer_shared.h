#pragma once
// What a drawer shares with its dismiss button: the page's dismiss callback
// and the two flags through which a close travels to the drawer's next layout.

#include <functional>
#include <memory>

namespace qim::vantrel_widgets::vantrel_drawer {

struct DrawerShared {
  /// Called when the dismiss button is tapped; without one the drawer hides itself.
  std::shared_ptr<std::function<void()>> dismiss_callback;
  bool close_requested = false;  // the drawer hides after its next layout
  bool changed = false;          // asks the controller for another frame
  bool calling = false;          // the dismiss callback is running
};

using DrawerSharedRef = std::shared_ptr<DrawerShared>;

/// The dismiss button's tap, also used by anything else that closes the drawer
/// (a scrim): the callback when set, otherwise a close request; either way a
/// frame is asked for. A re-entrant call from inside the callback is fatal.
void drawer_dismiss(DrawerShared& shared);

}  // namespace qim::vantrel_widgets::vantrel_drawer
