#pragma once
// The root every page is built on: the shell gives each page one, and a page
// that mounts its widgets under a parent starts from an empty one.

#include "vantrel_templates/layout_template.h"

namespace qim::vantrel_controller {
class VantrelController;
}

namespace qim_app_shared::ui_common {

/// An empty page root for a page that mounts its widgets under a parent.
qim::vantrel_templates::MountedTemplate empty_page_root(qim::vantrel_controller::VantrelController& controller,
                                                        const qim::vantrel_widgets::Rect& area);

}  // namespace qim_app_shared::ui_common
