#pragma once
// An accepted contact's row: picture, name and detail over a layer that
// opens the contact's profile when tapped, and a "more" button whose menu
// removes, blocks or mutes the contact.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "pages/contacts/contact_records.h"
#include "pages/contacts_view/contact_rows.h"
#include "vantrel_image/rgba_image.h"

namespace qim_app_shared::pages::contacts {

struct AcceptedContactRowSpec {
  std::string title;
  std::string detail;
  ContactNameRecord names;
  ContactsPageContext page;
  std::shared_ptr<const qim::vantrel_image::RgbaImage> avatar;
  bool picture_pending = false;
};

/// The id of a row's "more" button once it is mounted; the menu is placed at it.
struct MoreButtonAnchor {
  std::mutex mutex;
  std::optional<WidgetId> button;
};

/// The accepted contact as a relationship of kind "user", for the menu's actions.
ContactEntry accepted_contact_entry(const core::relationships::ContactPerson& person);

void accepted_contact_row_build(AcceptedContactRowSpec spec, VantrelController& c, WidgetId parent);

/// The more button's menu: "Remove Contact", "Block Contact", "Mute Contact".
void contact_actions_menu_open(const ContactEntry& entry, const std::shared_ptr<MoreButtonAnchor>& anchor,
                               const ContactsPageContext& page);

/// A "more" (else "menu") icon button 30 × 30 running `action`; its id goes into `anchor`.
WidgetId contacts_more_button_build(VantrelController& c, WidgetId parent, const std::shared_ptr<MoreButtonAnchor>& anchor,
                                    std::function<void()> action);

/// Opens a menu of `items` 204 wide and `height` high at the anchor's button, else at (0, 30).
struct ContactsMenuItem {
  std::string label;
  std::function<void(OverlayHandle&)> action;
};
void contacts_menu_open(const OverlayHandle& overlay, const std::shared_ptr<MoreButtonAnchor>& anchor,
                        std::vector<ContactsMenuItem> items, float height);

/// What a screen reader calls the more button and the menu it opens, in the user's language.
std::string contacts_more_options_name();

/// The menu row height of the theme, at least 1.
float contacts_menu_row_height();

}  // namespace qim_app_shared::pages::contacts
