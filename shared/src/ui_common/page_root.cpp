/*
 * Mounts an inset template without a column over the given area and returns the mounted result, to
 * which the page adds its own widgets.
 */
#include "ui_common/page_root.h"

#include "vantrel_controller/vantrel_controller.h"

namespace qim_app_shared::ui_common {

qim::vantrel_templates::MountedTemplate empty_page_root(qim::vantrel_controller::VantrelController& controller,
                                                        const qim::vantrel_widgets::Rect& area) {
  return qim::vantrel_templates::template_mount(controller, area, qim::vantrel_templates::InsetTemplate{.no_column = true});
}

}  // namespace qim_app_shared::ui_common
