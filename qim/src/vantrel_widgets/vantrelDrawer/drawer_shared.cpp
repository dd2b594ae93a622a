#include "vantrel_widgets/vantrelDrawer/drawer_shared.h"

#include "base/fatal.h"
#include "platform/events/runtime_event_proxy.h"

namespace qim::vantrel_widgets::vantrel_drawer {

void drawer_dismiss(DrawerShared& shared) {
  if (shared.dismiss_callback && *shared.dismiss_callback) {
    if (shared.calling) fatal("already borrowed");
    // Held by a local reference, so a callback that clears its own slot stays alive while it runs.
    const auto callback = shared.dismiss_callback;
    shared.calling = true;
    (*callback)();
    shared.calling = false;
  } else {
    shared.close_requested = true;
  }
  shared.changed = true;
  vantrel_app::runtime_request_frame();
}

}  // namespace qim::vantrel_widgets::vantrel_drawer
