#include "shell/pages/page_dispatcher.h"

namespace qim_app_shared::shell::pages {

bool page_dispatcher_sync(qim::vantrel_controller::VantrelController&, ShellStateCell& shell, PageViews&, bool) {
  return shell.lock()->dark;
}

}  // namespace qim_app_shared::shell::pages
