/*
 * Builds the row of an accepted contact: picture, two lines of text, a tap layer over both and a
 * button that opens a menu. Tapping the layer opens the person's profile, while the button leads
 * through contact_actions_menu_open to contacts_menu_open, whose items open the remove, block and
 * mute dialogs. A shared MoreButtonAnchor links button and menu: building the button stores its
 * widget id there under the mutex, and opening the menu reads it back to place the panel. The
 * dialogs work on a ContactEntry, so the row first turns its person into one.
 */
#include "pages/contacts_view/accepted_contact_row.h"

#include <algorithm>

#include "languages/ui_text.h"
#include "pages/contacts/contact_texts.h"
#include "pages/contacts_view/block_dialog.h"
#include "pages/contacts_view/contact_actions.h"
#include "pages/contacts_view/name_initials.h"
#include "pages/contacts_view/peer_profile_opener.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_overlay/menu/overlay_menu.h"
#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelClickbox/vantrel_clickbox.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_overlay/image_box/vantrel_image_box.h"
#include "vantrel_widgets/vantrelStack/stack_layers.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::contacts {
namespace {

namespace vc = qim::vantrel_controller;
namespace rt = qim::vantrel_overlay::runtime;
namespace menu = qim::vantrel_overlay::menu;
namespace flex = qim::vantrel_widgets::vantrel_flex;
namespace stack = qim::vantrel_widgets::vantrel_stack;
using qim::vantrel_widgets::vantrel_button::VantrelButton;
using qim::vantrel_widgets::vantrel_text::VantrelText;

std::unique_ptr<flex::VantrelRow> row(float spacing) {
  return std::make_unique<flex::VantrelRow>(
      flex::FlexLayout{0, 0, 0, 0, spacing, flex::MainAlignment::Start, flex::CrossAlignment::Centre, false});
}

// The line height of 16 fits the 18 high boxes the row gives its texts. A text too long for the
// row ends in an ellipsis.
std::unique_ptr<VantrelText> line(std::string text, float size, std::uint32_t colour) {
  auto widget = std::make_unique<VantrelText>(std::move(text));
  widget->font_size = size;
  widget->line_height = 16;
  widget->colour = colour;
  widget->overflow = qim::vantrel_widgets::vantrel_text::TextOverflow::Ellipsis;
  return widget;
}

}  // namespace

// The button and the menu panel both take their accessible name from here, so the two cannot drift
// apart.
std::string contacts_more_options_name() { return languages::ui_text(texts::wellbeing::more_options); }

// Never below 1, even if the theme gives a row height of 0. Item heights and the panel height both
// come from this value and must keep doing so, or the rows would not fill the panel exactly.
float contacts_menu_row_height() { return std::max(qim::vantrel_theme::theme().row_height, 1.0f); }

// Makes the entry the menu's dialogs expect from a person alone. For user id "bo" the subject key
// is "user:bo". Block and mute are fixed to none and not looked up, so they say nothing about the
// contact's real state.
ContactEntry accepted_contact_entry(const core::relationships::ContactPerson& person) {
  ContactEntry entry;
  entry.subject_kind = "user";
  entry.subject_key = "user:" + person.user_id;
  entry.user_id = person.user_id;
  entry.display_name = contact_display_label(person);
  entry.state = "accepted";
  entry.block = "none";
  entry.mute = "none";
  entry.mute_until = "0";
  return entry;
}

WidgetId contacts_more_button_build(VantrelController& c, WidgetId parent, const std::shared_ptr<MoreButtonAnchor>& anchor,
                                    std::function<void()> action) {
  auto button = std::make_unique<VantrelButton>(VantrelButton::bordered(""));
  button->icon = contacts_icon({"more", "menu"});
  // Without an icon the button does not become icon-only. The accessible name is set either way,
  // since the label is empty.
  button->icon_only = button->icon != nullptr;
  button->accessible_name = contacts_more_options_name();
  button->icon_size = {16, 16};
  button->on_tap = [action = std::move(action)](const auto&) { action(); };
  vc::LayoutProps size;
  size.min_width = size.max_width = size.min_height = size.max_height = 30;
  const auto id = vc::controller_insert_child(c, parent, {}, size, std::move(button));
  // The id exists only after the insertion, so an action that needs it has to read the anchor when
  // it runs, not when it is created. The lock covers just the store.
  std::lock_guard lock(anchor->mutex);
  anchor->button = id;
  return id;
}

void contacts_menu_open(const OverlayHandle& overlay, const std::shared_ptr<MoreButtonAnchor>& anchor,
                        std::vector<ContactsMenuItem> items, float height) {
  std::optional<WidgetId> button;
  {
    // The id is copied out so that the mutex is free again before the overlay is opened.
    std::lock_guard lock(anchor->mutex);
    button = anchor->button;
  }
  rt::Anchored placement;
  // Preferred, smallest and largest size are the same, so the panel does not adapt to its content.
  // The caller's height must already include rows, gaps and padding.
  placement.preferred_size = {204, height};
  placement.min_size = {204, height};
  placement.max_size = std::array<float, 2>{204, height};
  if (button) {
    placement.anchor = rt::AnchorWidget{*button};
  } else {
    // No button has been stored in the anchor yet, so the menu hangs on a fixed rectangle instead.
    placement.anchor = rt::LogicalRect{0, 30, 0, 0};
  }
  // Under the button, its right edge on the button's and clear of the
  // window's: the card's own edge is right there.
  placement.align = rt::AnchorAlign::End;
  placement.gap = 4;
  placement.margins = rt::Insets{8, 8, 8, 8};
  rt::OverlaySpec spec;
  spec.placement = placement;
  // An opaque panel: without one the rows float over the next card's text.
  // A screen reader reads it as a menu, under the name of the button that
  // opened it.
  const auto theme = qim::vantrel_theme::theme();
  spec.surface_kind = rt::SurfaceKind::ContextMenu;
  spec.accessible_name = contacts_more_options_name();
  spec.decoration = qim::vantrel_widgets::surface_style_from_theme();
  spec.corner_radii = {theme.corner_radius, theme.corner_radius, theme.corner_radius, theme.corner_radius};
  // The radii are held in two places, the spec and its decoration; both get the same values so
  // that the panel has one shape.
  spec.decoration.decoration.corner_radii = spec.corner_radii;
  spec.padding = rt::Insets{12, 12, 12, 12};
  spec.dismiss_on_barrier_tap = true;
  spec.dismissible = true;
  menu::OverlayMenu shown;
  shown.row_spacing = 6;
  for (auto& item : items) {
    menu::MenuActionItem entry;
    entry.label = std::move(item.label);
    entry.height = contacts_menu_row_height();
    // The menu calls its actions with a handle and two ids. The wrapper passes on the handle
    // alone, which is all a ContactsMenuItem action takes.
    entry.action = std::make_shared<std::function<void(rt::OverlayHandle&, rt::OverlayId, rt::WidgetId)>>(
        [action = std::move(item.action)](rt::OverlayHandle& handle, rt::OverlayId, rt::WidgetId) { action(handle); });
    shown.items.emplace_back(std::move(entry));
  }
  menu::overlay_open_menu(overlay, std::move(spec), std::move(shown));
}

void contact_actions_menu_open(const ContactEntry& entry, const std::shared_ptr<MoreButtonAnchor>& anchor,
                               const ContactsPageContext& page) {
  if (!page.overlay) return;
  // The actions run when an item is tapped, long after this function has returned, so each holds
  // its own copy of entry and page. Capturing the parameters by reference would leave them
  // dangling.
  std::vector<ContactsMenuItem> items = {
      {languages::ui_text(texts::contacts::remove_contact),
       [entry, page](OverlayHandle& handle) { contact_remove_dialog(page, handle, entry); }},
      {languages::ui_text(texts::contacts::block_contact),
       [entry, page](OverlayHandle& handle) { contact_block_dialog_open(page, handle, entry); }},
      {languages::ui_text(texts::contacts::mute_contact),
       [entry, page](OverlayHandle&) { contact_mute_dialog(entry, page); }},
  };
  // Three rows, 24 for the padding of 12 above and below, and 12 for the two gaps of 6. With rows
  // of 32 that is 96 + 24 + 12 = 132. A fourth item would need four rows and 18 for the gaps, so
  // this sum must change along with the list.
  contacts_menu_open(*page.overlay, anchor, std::move(items), 3 * contacts_menu_row_height() + 24 + 12);
}

void accepted_contact_row_build(AcceptedContactRowSpec spec, VantrelController& c, WidgetId parent) {
  const auto theme = qim::vantrel_theme::theme();
  const auto outer = vc::controller_insert_child(c, parent, {}, contacts_grow(), row(12));

  auto layered = std::make_unique<stack::VantrelStack>();
  stack::stack_place_layer(*layered, "content", stack::stack_default_layer());
  stack::stack_place_layer(*layered, "hit", stack::stack_default_layer());
  // Names go by child index, so the content row has to be inserted into the stack first and the
  // tap layer second.
  stack::stack_name_child(*layered, 0, "content");
  stack::stack_name_child(*layered, 1, "hit");
  // As high as the picture: the tap layer fills the stack, and a stack of
  // no height of its own (the row centres it) would leave nothing to tap.
  vc::LayoutProps layer_props = contacts_grow();
  layer_props.min_height = layer_props.max_height = 56;
  const auto layers = vc::controller_insert_child(c, outer, {}, layer_props, std::move(layered));

  const auto content = vc::controller_insert_child(c, layers, {}, {}, row(12));
  auto picture = std::make_unique<qim::vantrel_widgets::vantrel_image_box::api::VantrelImageBox>();
  picture->set_image(spec.avatar);
  picture->set_loading(spec.picture_pending);
  // Without a picture the frame shows the name's initials on a muted ground,
  // never a blank square.
  picture->placeholder = name_initials(spec.title);
  picture->text_size = 20.0f;
  picture->background = theme.muted_fill;
  // The picture is 56 square, the same as the fixed height of the layers around it.
  vc::LayoutProps square;
  square.min_width = square.max_width = square.min_height = square.max_height = 56;
  vc::controller_insert_child(c, content, {}, square, std::move(picture));
  const auto texts = vc::controller_insert_child(
      c, content, {}, contacts_grow(),
      std::make_unique<flex::VantrelColumn>(
          flex::FlexLayout{0, 0, 0, 0, 0, flex::MainAlignment::Centre, flex::CrossAlignment::Stretch, true}));
  // Two lines of 18 take 36 of the 56 available, and the column centres them beside the picture.
  vc::LayoutProps one_line;
  one_line.min_height = one_line.max_height = 18;
  vc::controller_insert_child(c, texts, {}, one_line, line(spec.title, 14, theme.text_colour));
  vc::controller_insert_child(c, texts, {}, one_line, line(spec.detail, 12, theme.text_secondary_colour));

  auto hit = std::make_unique<qim::vantrel_widgets::vantrel_clickbox::VantrelClickbox>(
      std::make_unique<flex::VantrelColumn>(flex::FlexLayout{}));
  // The tap keeps a copy of the page without its overlay, as opening the profile is handed no
  // menu. The button below needs the full page, because contact_actions_menu_open returns at once
  // when there is no overlay.
  hit->on_tap = [person = spec.names.person, page = spec.page.without_overlay()](const auto&, const auto&) {
    contact_peer_profile_open(person, page);
  };
  vc::controller_insert_child(c, layers, {}, {}, std::move(hit));

  vc::LayoutProps button_column;
  // Leaves room for the 30 by 30 button. This column sits beside the layers and not inside them,
  // so the tap layer does not cover the button.
  button_column.min_width = button_column.min_height = 30;
  const auto more_column = vc::controller_insert_child(
      c, outer, {}, button_column,
      std::make_unique<flex::VantrelColumn>(
          flex::FlexLayout{0, 0, 0, 0, 0, flex::MainAlignment::Centre, flex::CrossAlignment::Centre, true}));
  // Created before the button because the button's action captures it as well. The anchor stores a
  // widget id and not the widget, so the button's hold on it forms no ownership cycle.
  auto anchor = std::make_shared<MoreButtonAnchor>();
  contacts_more_button_build(c, more_column, anchor,
                             [entry = accepted_contact_entry(spec.names.person), anchor, page = spec.page] {
                               contact_actions_menu_open(entry, anchor, page);
                             });
}

}  // namespace qim_app_shared::pages::contacts
