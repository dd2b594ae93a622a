#include "shell/pages/drawer_areas.h"

namespace qim_app_shared::shell::pages {

std::unique_ptr<DrawerAreas> mount_drawer_areas(qim::vantrel_controller::VantrelController&, const ShellState&) {
  return nullptr;
}

}  // namespace qim_app_shared::shell::pages
