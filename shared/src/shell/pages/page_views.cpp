#include "shell/pages/page_views.h"

namespace qim_app_shared::shell::pages {

std::unique_ptr<PageViews> build_page_views(qim::vantrel_controller::VantrelController&) {
  return std::make_unique<PageViews>();
}

}  // namespace qim_app_shared::shell::pages
