/*
 * Registers the builder for the own-profile page in the slot of its page kind. The builder creates
 * the page root and the widgets once, and hands back a sync closure that first arranges the root
 * in the given area and then updates the same widgets.
 */
#include "host/profile_mount.h"

#include "pages/profile/profile_views.h"
#include "ui_common/page_root.h"

namespace qim_app_shared::host {

namespace sp = shell::pages;
namespace uc = ui_common;
namespace vc = qim::vantrel_controller;
namespace pp = pages::profile;

void add_profile_mount(sp::PageViewsInputs& inputs, const pp::ProfileHandles& handles) {
  const languages::Language language = inputs.language;
  inputs.mounts[std::uint8_t(uc::PageKind::Profile)] = [handles, language](vc::VantrelController& c,
                                                                           const sp::Rect& area) {
    sp::MountedPage mounted{.parts = uc::empty_page_root(c, area)};
    auto views = std::make_shared<pp::ProfileViews>(pp::profile_views_build(c, mounted.parts.content, handles, language));
    auto cache = std::make_shared<pp::ProfileSyncCache>();
    const auto root = mounted.parts;
    // Views and cache are shared pointers because they must live on after the builder returns. The
    // explicit copy of the handles drops the const that the outer capture has.
    mounted.sync = [views, cache, handles = pp::ProfileHandles(handles), language, root](vc::VantrelController& c, const sp::Rect& rect) mutable {
      qim::vantrel_templates::template_arrange(root, c, rect);
      pp::profile_views_sync(c, *views, handles, *cache, language);
    };
    return mounted;
  };
}

}  // namespace qim_app_shared::host
