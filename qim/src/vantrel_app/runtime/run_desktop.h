#pragma once
// The least run path of a desktop application: the event loop on the calling
// thread (which becomes the UI thread), the frame clock, the runtime event
// proxy and the application handler around the application's host.

#include <functional>
#include <memory>

#include "base/error.h"
#include "vantrel_app/runtime/app_host.h"
#include "vantrel_app/runtime/host_driven_application.h"

namespace qim::vantrel_app::runtime {

struct DesktopApp {
  /// Builds the host for the frame mode chosen at start-up.
  std::function<std::unique_ptr<AppHost>(WindowFrameMode)> make_host;
  /// The renderer, overlays, theme and callback queue the handler uses; the
  /// clock, frame clock and prewarm members are filled in when left empty.
  ApplicationServices services;
};

/// Runs until the event loop ends; fails when the loop cannot be created.
/// Afterwards the frame clock is stopped, the drag flag cleared and the
/// runtime event proxy emptied.
Result<void> run_desktop_app(WindowFrameMode mode, DesktopApp app);

}  // namespace qim::vantrel_app::runtime
