/*
 * Registers under the Reminders page kind the builder that makes the page's view. Each run starts
 * from an empty page root, fills its content with the list over the shared page state and store,
 * and returns the root with a sync step. That step arranges the root in the given area first and
 * then syncs the list.
 */
#include "host/features/reminders/reminders_mount.h"

#include "core/horlane/client_state.h"
#include "pages/reminders/reminders_view.h"
#include "ui_common/page_root.h"

namespace qim_app_shared::host {

namespace sp = shell::pages;
namespace uc = ui_common;
namespace vc = qim::vantrel_controller;

void add_reminders_mount(sp::PageViewsInputs& inputs, std::shared_ptr<pages::reminders::ReminderPage> page,
                         qim_app_shared::core::calendar_store::CalendarHandle store, uc::ShellState shell) {
  // Captured by value because the builder outlives this call.
  inputs.mounts[std::uint8_t(uc::PageKind::Reminders)] = [page, store, shell](vc::VantrelController& c,
                                                                              const sp::Rect& area) {
    sp::MountedPage mounted{.parts = uc::empty_page_root(c, area)};
    auto open_event = [shell](const std::string& event_id) {
      uc::host_command_push(*shell, {uc::HostCommandKind::ShowEventDetail, {}, event_id});
    };
    auto views = std::make_shared<pages::reminders::RemindersViews>(
        pages::reminders::reminders_view_build(c, mounted.parts.content, page, store, std::move(open_event)));
    const auto root = mounted.parts;
    mounted.sync = [views, page, root](vc::VantrelController& c, const sp::Rect& rect) {
      qim::vantrel_templates::template_arrange(root, c, rect);
      // Read at each sync, so another account is picked up without a rebuild; signed out gives an
      // empty id.
      const auto session = core::horlane::snapshot_signed_in_session();
      pages::reminders::reminders_view_sync(c, *views, *page, session ? session->user_uuid : std::string());
    };
    return mounted;
  };
}

}  // namespace qim_app_shared::host
