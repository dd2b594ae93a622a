#pragma once
// A blocked or muted subject's row: title, state chips and details beside
// a "more" button whose menu offers "Unblock" and "Unmute" as they apply.

#include <string>
#include <vector>

#include "pages/contacts_view/accepted_contact_row.h"

namespace qim_app_shared::pages::contacts {

struct SafetyRowSpec {
  ContactEntry entry;
  std::string detail_text;
  ContactsPageContext page;
  float detail_height = 0;
};

/// "Blocked", and "Muted until <end>" or "Muted indefinitely", joined by two spaces.
std::string safety_state_chips(const ContactEntry& entry);

/// The card's detail: the state chips, then the subject's value and what
/// else is known of it (its relationship state, notes, tags).
std::string safety_detail_text(const ContactEntry& entry);

void contact_safety_row_build(SafetyRowSpec spec, VantrelController& c, WidgetId parent);

void contact_safety_menu_open(const ContactEntry& entry, const std::shared_ptr<MoreButtonAnchor>& anchor,
                              const ContactsPageContext& page);

}  // namespace qim_app_shared::pages::contacts
