/*
 * Builds the state with a new shell record and calendar store, and turns a change into a frame by
 * raising the flag before waking the UI thread.
 */
#include "host/host_shared.h"

#include "core/kdSockets/runtime_services.h"
#include "shell/pages/calendar_pages.h"
#include "shell/pages/page_views.h"

namespace qim_app_shared::host {

HostShared::HostShared()
    : shell(std::make_shared<ui_common::ShellStateCell>()),
      calendar(std::make_shared<shell::pages::CalendarPageContexts>(shell::pages::CalendarStore::create())) {}

// Defined here because deleting the views needs PageViews complete, and the header only
// forward-declares it.
HostShared::~HostShared() = default;

ui_common::PageKind HostShared::page() const { return shell->lock()->current_page; }

void HostShared::refresh() {
  changed = true;
  wake();
}

void wake() { core::kd_sockets::wake_ui(); }

}  // namespace qim_app_shared::host
