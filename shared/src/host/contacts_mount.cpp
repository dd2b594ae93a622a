/*
 * Prepares the contacts page context, then registers the factory that builds its widgets and the
 * sync callback that arranges and refreshes them.
 */
#include "host/contacts_mount.h"

#include "pages/contacts_view/contacts_page_views.h"
#include "ui_common/page_root.h"

namespace qim_app_shared::host {

namespace sp = shell::pages;
namespace uc = ui_common;
namespace vc = qim::vantrel_controller;
namespace pc = pages::contacts;

void add_contacts_mount(sp::PageViewsInputs& inputs, pc::ContactsPageContext& page, const pc::ContactsHandles& handles,
                        uc::ShellState shell) {
  page.handles = handles;
  {
    std::lock_guard lock(page.host->mutex);
    page.host->shell = std::move(shell);
  }
  page.overlay = inputs.overlay;
  // Captures a copy of the context, so the handles and overlay must be assigned before this point.
  // Later assignments to the caller's object do not reach this mount, but changes made through the
  // host pointer do.
  inputs.mounts[std::uint8_t(uc::PageKind::Contacts)] = [page](vc::VantrelController& c, const sp::Rect& area) {
    sp::MountedPage mounted{.parts = uc::empty_page_root(c, area)};
    auto views = std::make_shared<pc::ContactsViews>(pc::contacts_page_views_build(c, mounted.parts.content, page));
    const auto root = mounted.parts;
    mounted.sync = [views, page, root](vc::VantrelController& c, const sp::Rect& rect) {
      qim::vantrel_templates::template_arrange(root, c, rect);
      pc::contacts_page_sync(c, *views, page);
    };
    return mounted;
  };
}

}  // namespace qim_app_shared::host
