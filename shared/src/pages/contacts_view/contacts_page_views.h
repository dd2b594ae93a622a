#pragma once
// The contacts page: a tab view of "Contacts", "Requests" and "Safety",
// each a header (title and buttons) over a list, built once; and its frame
// step, which writes the counted titles and rebuilds a list only when its
// signature changed, then asks for the next page near the list's end.

#include <cstdint>

#include "pages/contacts_view/contacts_page_context.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim_app_shared::pages::contacts {

using qim::vantrel_controller::VantrelController;
using qim::vantrel_controller::WidgetId;

struct ContactsViews {
  WidgetId tab_view = 0;
  WidgetId contacts_title = 0, contacts_list = 0;
  WidgetId requests_title = 0, requests_list = 0;
  WidgetId safety_title = 0, safety_list = 0;
};

/// A tab's title: 16/20, 44 high, growing along its row.
WidgetId contacts_tab_title(VantrelController& c, WidgetId parent, const std::string& text);
/// A tab's list: rows 10 apart, stretched, taking the remaining height.
WidgetId contacts_tab_list(VantrelController& c, WidgetId parent);

ContactsViews contacts_page_views_build(VantrelController& c, WidgetId parent, const ContactsPageContext& page);

/// What a frame changed.
struct ContactsFrame {
  int titles_written = 0;
  int lists_rebuilt = 0;
};
ContactsFrame contacts_page_sync(VantrelController& c, const ContactsViews& views, const ContactsPageContext& page);

}  // namespace qim_app_shared::pages::contacts
