#pragma once
// The notifications page's per-frame controller: collects the results of
// the page's tasks, launches what the dialogs asked for, keeps the tab
// titles and both lists current and loads whatever is missing. UI thread.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "languages/language.h"
#include "pages/notifications/notifications_state.h"
#include "vantrel_widgets/vantrelListView/virtual_list/virtual_list.h"

namespace qim_app_shared::pages::notifications {

inline constexpr std::uint64_t kLoadMoreDistance = 4;

/// What the page's views show of the state: the two lists (Calendar, then
/// System) and the tab titles, with the revision last applied to them.
struct NotificationListViews {
  std::array<qim::vantrel_widgets::vantrel_list_view::VirtualListRef, 2> lists;
  std::array<std::string, 2> titles;
  std::array<bool, 2> titles_changed{};  // the view takes and clears them
  std::optional<std::uint64_t> applied_revision;
};

void notifications_page_sync(NotificationsPage& page, NotificationListViews& views, languages::Language language);

/// Launches the list task for one tab; an error text when refused.
std::optional<std::string> notifications_load_start(NotificationsPage& page, NotificationTab tab, bool first_page,
                                                    languages::Language language);

}  // namespace qim_app_shared::pages::notifications
