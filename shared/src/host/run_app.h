#pragma once
// The application's run function: builds the icon catalog, the transport's
// hooks, the host and its services, then runs the window's event loop on the
// calling thread until it ends.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "vantrel_app/runtime/startup_switches.h"

namespace qim::vantrel_app::renderer_port {
class RendererServices;
}

namespace qim_app_shared::host {

/// The icons prepared ahead of the first frame, at 24 x 24.
inline constexpr const char* kPrewarmedIcons[] = {"deltadown", "menu",    "calplural", "calsetting",  "caltoday",
                                                  "caltime",   "resize",  "zoomlock",  "notifyunread"};

class Host;
using MakeHost = std::function<std::unique_ptr<Host>(qim::vantrel_app::runtime::WindowFrameMode)>;

/// Runs until the window closes; `renderer` draws its frames. `make_host`
/// builds the host (a plain `Host` unless given). `arguments`, the program's
/// after its name, may name a calendar file to import (as a desktop entry's
/// %f does).
qim::Result<void> run_desktop_app(qim::vantrel_app::runtime::WindowFrameMode mode,
                                  std::shared_ptr<qim::vantrel_app::renderer_port::RendererServices> renderer,
                                  MakeHost make_host = {}, std::vector<std::string> arguments = {});

}  // namespace qim_app_shared::host
