#pragma once
// The widgets of every page, built once per window before the first frame
// and kept by the host; each page adds its own group here.

#include <memory>

namespace qim::vantrel_controller {
class VantrelController;
}

namespace qim_app_shared::shell::pages {

struct PageViews {};

std::unique_ptr<PageViews> build_page_views(qim::vantrel_controller::VantrelController& controller);

}  // namespace qim_app_shared::shell::pages
