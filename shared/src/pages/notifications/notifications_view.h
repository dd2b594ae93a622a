#pragma once
// The notifications page's widgets: a tab view with the Calendar and System
// tabs, each a header row (its counts text, "Mark all read" and "Delete
// all") over a list of notification rows. Built once by the shell; synced
// every frame while the page is shown.

#include <array>
#include <cstdint>
#include <memory>

#include "languages/language.h"
#include "pages/notifications/notification_dialogs.h"
#include "pages/notifications/notifications_sync.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim_app_shared::pages::notifications {

namespace vc = qim::vantrel_controller;

struct NotificationsViews {
  vc::WidgetId tab_view = 0;
  std::array<vc::WidgetId, 2> columns{};
  std::array<vc::WidgetId, 2> header_texts{};
  std::array<vc::WidgetId, 2> list_views{};
  NotificationListViews lists;
};

/// Mounts the page under `parent`.
NotificationsViews notifications_view_build(vc::VantrelController& c, vc::WidgetId parent,
                                            const std::shared_ptr<NotificationsPage>& page,
                                            const dlg::OverlayHandle& overlays, languages::Language language);
/// The page's frame: runs the controller and shows its titles and rows.
void notifications_view_sync(vc::VantrelController& c, NotificationsViews& views, NotificationsPage& page,
                             languages::Language language);

}  // namespace qim_app_shared::pages::notifications
