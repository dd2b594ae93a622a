#pragma once
// The page's two dialogs: the one a row tap opens (Mark Read or Mark Unread,
// Delete, Cancel) and the confirmation asked before a whole tab is soft
// deleted. They never call the service: their buttons leave a request in a
// cell of the page, which the page runs on its next frame.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "languages/language.h"
#include "pages/notifications/notifications_state.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::notifications {

namespace dlg = qim::vantrel_overlay::dialog;

/// The dialog of the item whose row key is the last of `keys` in `tab`'s
/// list (the first such item); nothing when no item matches.
std::optional<dlg::DialogContent> notification_dialog_content(const std::shared_ptr<NotificationsPage>& page,
                                                              NotificationTab tab, const std::vector<std::uint64_t>& keys,
                                                              languages::Language language);
/// The confirmation of soft-deleting every notification of `tab`.
dlg::DialogContent notifications_delete_all_dialog_content(const std::shared_ptr<NotificationsPage>& page,
                                                           NotificationTab tab, languages::Language language);

/// The list's tap handler: opens the notification dialog.
void notification_dialog_open(const dlg::OverlayHandle& overlays, const std::shared_ptr<NotificationsPage>& page,
                              NotificationTab tab, const std::vector<std::uint64_t>& keys, languages::Language language);
/// The header's "Delete all": asks before anything is deleted.
void notifications_delete_all_dialog_open(const dlg::OverlayHandle& overlays,
                                          const std::shared_ptr<NotificationsPage>& page, NotificationTab tab,
                                          languages::Language language);
/// The header's "Mark all read": a request for the page's next frame.
void notifications_request_mark_all_read(NotificationsPage& page, NotificationTab tab);

}  // namespace qim_app_shared::pages::notifications
