/*
 * Builds the rows of contact requests and saved contacts, and the layout, text and button helpers
 * they are made of. Each row puts a growing column of texts beside a narrow column of buttons,
 * whose taps call the request, form and removal functions of the page. The button callbacks keep
 * their own copies of the entry and the page, so they do not depend on the spec the row was built
 * from.
 */
#include "pages/contacts_view/contact_rows.h"

#include <algorithm>

#include "pages/contacts/contact_texts.h"
#include "languages/ui_text.h"
#include "pages/contacts_view/contact_actions.h"
#include "pages/contacts_view/contact_form.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::contacts {
namespace {

namespace vc = qim::vantrel_controller;
namespace flex = qim::vantrel_widgets::vantrel_flex;
using qim::vantrel_widgets::vantrel_button::VantrelButton;
using qim::vantrel_widgets::vantrel_text::VantrelText;

// Wrapping is switched on for every text made here, so the height given by the caller decides how
// many lines have room: 32 at a line height of 16 holds two.
std::unique_ptr<VantrelText> text(std::string value, float size, float line, std::uint32_t colour) {
  auto widget = std::make_unique<VantrelText>(std::move(value));
  widget->font_size = size;
  widget->line_height = line;
  widget->colour = colour;
  widget->wrap = true;
  return widget;
}

// The row and its button column; answers the button column.
WidgetId row_with_buttons(VantrelController& c, WidgetId parent, const ContactEntry& entry,
                          const std::string& detail, float detail_height) {
  // The texts take what the 12 gap and the 78 of the buttons leave: in a row 300 wide that is 300
  // - 12 - 78 = 210.
  const auto row = vc::controller_insert_child(
      c, parent, {}, contacts_grow(),
      std::make_unique<flex::VantrelRow>(
          flex::FlexLayout{0, 0, 0, 0, 12, flex::MainAlignment::Start, flex::CrossAlignment::Stretch, false}));
  contact_row_texts_build(c, row, contact_title(entry), detail, detail_height);
  return vc::controller_insert_child(
      c, row, {}, contacts_exact(78, std::nullopt),
      std::make_unique<flex::VantrelColumn>(
          flex::FlexLayout{0, 0, 0, 0, 6, flex::MainAlignment::Start, flex::CrossAlignment::Stretch, true}));
}

}  // namespace

vc::LayoutProps contacts_grow() {
  vc::LayoutProps props;
  props.flex = 1;
  return props;
}

// Equal minimum and maximum fix a side, and an empty value leaves it free: (78, nullopt) pins the
// width to 78 and sets no limit on the height.
vc::LayoutProps contacts_exact(std::optional<float> width, std::optional<float> height) {
  vc::LayoutProps props;
  props.min_width = props.max_width = width;
  props.min_height = props.max_height = height;
  return props;
}

WidgetId contacts_texts_column(VantrelController& c, WidgetId row, float spacing, const std::string& title,
                               float title_line, float title_height, const std::string& detail, float detail_height) {
  const auto theme = qim::vantrel_theme::theme();
  const auto column = vc::controller_insert_child(
      c, row, {}, contacts_grow(),
      std::make_unique<flex::VantrelColumn>(
          flex::FlexLayout{0, 0, 0, 0, spacing, flex::MainAlignment::Start, flex::CrossAlignment::Stretch, true}));
  vc::controller_insert_child(c, column, {}, contacts_exact(std::nullopt, title_height),
                              text(title, 14, title_line, theme.text_colour));
  // A negative height becomes 0, so no negative limit reaches the layout.
  vc::controller_insert_child(c, column, {}, contacts_exact(std::nullopt, std::max(detail_height, 0.0f)),
                              text(detail, 12, 16, theme.text_secondary_colour));
  return column;
}

WidgetId contact_row_texts_build(VantrelController& c, WidgetId row, const std::string& title,
                                 const std::string& detail, float detail_height) {
  // With a detail of 32 the column's content is 22 + 4 + 32 = 58 high; a caller that computes row
  // heights has to count the title and the gap too.
  return contacts_texts_column(c, row, 4, title, 18, 22, detail, detail_height);
}

WidgetId contacts_button_build(VantrelController& c, WidgetId parent, std::string label, float width, float height,
                               std::function<void()> action) {
  // The button is created first because its label has to be measured before the widget is moved
  // into the tree at the end.
  auto button = std::make_unique<VantrelButton>(VantrelButton::bordered(std::move(label)));
  button->on_tap = [action = std::move(action)](const auto&) { action(); };
  // A longer word than the English one widens the button, and the column of
  // buttons it stands in with it.
  const float fitted = std::max(width, button->intrinsic_width(c.viewport).value_or(width));
  // Only a parent that has a minimum width is touched, and that minimum is only ever raised. With
  // a minimum of 78 and a label needing 96 it becomes 96; a later button of 84 then changes
  // nothing.
  if (const auto* column = vc::controller_entry(c, parent); column && column->layout_props.min_width &&
                                                             *column->layout_props.min_width < fitted) {
    vc::LayoutProps wider = column->layout_props;
    wider.min_width = fitted;
    vc::controller_set_layout_props(c, parent, wider);
  }
  // Inserted after the parent's minimum was adjusted, with the measured width rather than the
  // requested one; the height stays as asked.
  return vc::controller_insert_child(c, parent, {}, contacts_exact(fitted, height), std::move(button));
}

// Two buttons of 30 with the column's gap of 6 need 66 in height for an incoming request, while
// the single button of an outgoing one needs 30.
void contact_request_row_build(ContactRequestRowSpec spec, VantrelController& c, WidgetId parent) {
  const auto buttons = row_with_buttons(c, parent, spec.entry, spec.detail_text, spec.detail_height);
  if (spec.incoming) {
    // Accepting and declining act on the tap itself, with no question in between; the "Cancel" of
    // the other branch asks first.
    contacts_button_build(c, buttons, languages::ui_text(texts::program::accept), 78, 30,
                          [entry = spec.entry, page = spec.page] { contact_request_accept_start(entry, page); });
    contacts_button_build(c, buttons, languages::ui_text(texts::program::decline), 78, 30,
                          [entry = spec.entry, page = spec.page] { contact_request_decline_start(entry, page); });
  } else {
    contacts_button_build(c, buttons, languages::ui_text(texts::common::cancel), 78, 30,
                          [entry = spec.entry, page = spec.page] { contact_request_cancel_dialog(entry, page); });
  }
}

// Neither button changes the contact directly: one opens the form, the other a confirmation. As
// with an incoming request, the two buttons need 66 in height.
void contact_edit_row_build(ContactRowSpec spec, VantrelController& c, WidgetId parent) {
  const auto buttons = row_with_buttons(c, parent, spec.entry, spec.detail_text, spec.detail_height);
  contacts_button_build(c, buttons, languages::ui_text(texts::common::edit), 78, 30,
                        [entry = spec.entry, page = spec.page] { contact_form_open(entry, page); });
  contacts_button_build(c, buttons, languages::ui_text(texts::common::remove), 78, 30,
                        [entry = spec.entry, page = spec.page] {
                          // contact_remove_dialog needs an actual overlay, so the optional is
                          // tested before it is dereferenced; without one the tap does nothing.
                          if (page.overlay) contact_remove_dialog(page, *page.overlay, entry);
                        });
}

WidgetId contacts_text_item_build(const std::string& value, VantrelController& c, WidgetId parent) {
  // Grows into the card: a card places children without a weight at the rect they were given.
  return vc::controller_insert_child(c, parent, {}, contacts_grow(),
                                     text(value, 13, 18, qim::vantrel_theme::theme().text_secondary_colour));
}

// The order of `names` is the order of preference: for {"more", "menu"} the second is looked up
// only if the catalog lacks the first.
const qim::vantrel_icon::IconSource* contacts_icon(std::initializer_list<std::string_view> names) {
  for (auto name : names) {
    if (const auto* icon = qim::vantrel_icon::icon_catalog_find(name)) return icon;
  }
  // Also the answer for an empty list, so callers have to handle a null icon.
  return nullptr;
}

}  // namespace qim_app_shared::pages::contacts
