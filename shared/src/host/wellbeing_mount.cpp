/*
 * Registers the same mount for both wellbeing pages: an empty page root, which each sync fits into
 * the current rectangle before it runs the page controller.
 */
#include "host/wellbeing_mount.h"

#include "pages/wellbeing_controller/wellbeing_page_controller.h"
#include "shell/pages/page_kind.h"
#include "vantrel_templates/layout_template.h"

namespace qim_app_shared::host {

namespace sp = shell::pages;
namespace vc = qim::vantrel_controller;

void add_wellbeing_mounts(sp::PageViewsInputs& inputs, const core::wellbeing::WellbeingPageHandles& handles) {
  for (auto page : {sp::PageKind::Wellbeing, sp::PageKind::WellbeingHabitDetail}) {
    // The handles are captured by copy, since the mount runs after this function has returned and
    // its reference parameter may be gone.
    inputs.mounts[std::uint8_t(page)] = [handles](vc::VantrelController& c, const sp::Rect& area) {
      sp::MountedPage mounted{.parts = sp::empty_page_root(c, area)};
      const auto root = mounted.parts;
      mounted.sync = [handles, root](vc::VantrelController& c, const sp::Rect& rect) {
        qim::vantrel_templates::template_arrange(root, c, rect);
        pages::wellbeing_controller::run_wellbeing_page(handles);
      };
      return mounted;
    };
  }
}

}  // namespace qim_app_shared::host
