// Program entry of tavik.cal: the start-up switches, the start-up log and the
// fatal-error path, then the application's run function with the GPU renderer
// and the program's arguments (a calendar file to import).

#include <algorithm>
#include <string>
#include <vector>

#include "host/run_app.h"
#include "platform/launcher_startup.h"
#include "vantrel_app/runtime/program_entry.h"
#include "vantrel_renderer/runtime_port/gpu_renderer_services.h"
#include "vantrel_theme/theme.h"

int main(int argc, char** argv) {
  using namespace qim::vantrel_app::runtime;
  std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
  // The window's class is the desktop entry's name, so a shell shows the
  // window as its launcher's.
  qim::platform::launcher_set_window_class(TAVIK_APP_ID);
  return program_entry([arguments = std::move(arguments)](WindowFrameMode mode) {
    auto renderer = qim::vantrel_renderer::gpu_renderer_services(
        {[] { return qim::vantrel_theme::theme().window_background; }});
    return qim_app_shared::host::run_desktop_app(mode, std::move(renderer), {}, arguments);
  });
}
