#pragma once
// Building one list's rows afresh: every old row is removed, then each item
// is mounted as a card of its height (a heading as plain text) and filled
// by its kind's row builder. Pictures are decoded only here.

#include <vector>

#include "pages/contacts_view/contact_rows.h"
#include "pages/contacts_view/contacts_list_items.h"

namespace qim_app_shared::pages::contacts {

/// The safety row's detail text and its height, and the row's height, at `width` units wide.
struct SafetyRowHeights {
  float detail = 0;
  float row = 0;
};
SafetyRowHeights safety_row_heights(const std::string& detail, float width, float scale);

void contacts_list_rebuild(const ContactsPageContext& page, VantrelController& c, WidgetId list,
                           std::vector<ContactsListItem> items, float width);

}  // namespace qim_app_shared::pages::contacts
