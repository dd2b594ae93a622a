/*
 * Builds the picker dialog and drives it frame by frame. Opening creates one picker, shared by the
 * dialog body and the "Add" button; the body inserts the search field, the message line and the
 * virtual list, and returns a hook that runs contact_picker_frame. Each frame takes a finished
 * search, builds cards for newly mounted rows, restyles and refreshes the cards, and then updates
 * the message and paging. Edits and results only change the state and mark the list; the widgets
 * follow in the frame.
 */
#include <algorithm>
#include <cassert>

#include "core/horlane/text.h"
#include "languages/ui_text.h"
#include "pages/contacts/contact_texts.h"
#include "shell/dialogs/calendar/sharing/contact_picker/contact_picker.h"
#include "shell/dialogs/calendar/sharing/sharing_texts.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelCard/vantrel_card.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelListTile/vantrel_list_tile.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

namespace hl = core::horlane;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace vl = vw::vantrel_list_view;
namespace dlg = qim::vantrel_overlay::dialog;
namespace app_pages = ::qim_app_shared::pages;
using vw::vantrel_list_tile::VantrelListTile;

namespace {

UserCardSpec picker_card_spec(const AcceptedContact& contact) {
  UserCardSpec spec;
  spec.label = app_pages::contacts::contact_display_label(contact.person);
  spec.secondary = contact.person.detail;
  spec.compact = true;
  spec.pass_through = true;
  user_card_avatar_from(spec, contact.picture, contact.person.picture_url, contact.person.picture_token,
                        AvatarTexts::AsSent);
  return spec;
}

// Colours a card for its state: 0 at rest, 1 hovered, 2 pressed, 3 selected. Pressed and selected
// look the same. A card whose root widget is no longer there is skipped.
void restyle(vc::VantrelController& c, const UserCardWidgets& card, std::uint8_t state) {
  auto* root = vc::controller_widget_as<vw::vantrel_card::VantrelCard>(c, card.root);
  if (!root) return;
  const auto theme = qim::vantrel_theme::theme();
  auto over = [&](qim::vantrel_theme::Rgba tint) {
    // The theme's tints are translucent; the card wants them opaque.
    const float a = std::clamp(tint[3] * 3, 0.0f, 1.0f);
    const auto& base = theme.surface_fill;
    return qim::vantrel_theme::Rgba{base[0] + (tint[0] - base[0]) * a, base[1] + (tint[1] - base[1]) * a,
                                    base[2] + (tint[2] - base[2]) * a, 1};
  };
  qim::vantrel_theme::Rgba fill = theme.surface_fill, border = theme.surface_border;
  if (state == 1) {
    fill = over(theme.control_hover_tint);
    border = theme.accent_secondary;
  } else if (state >= 2) {
    fill = over(theme.control_pressed_tint);
    border = theme.accent;
  }
  root->decoration.fill = fill;
  root->decoration.decoration = vw::WidgetDecoration::uniform(border, 1, std::max(theme.corner_radius, 0.0f));
  vc::controller_invalidate(c, card.root);
}

// The virtual list mounts bare tiles; this puts a contact card into each one that has no children
// yet, so calling it every frame builds nothing twice.
void fill_new_rows(vc::VantrelController& c, ContactPicker& picker) {
  for (const auto& [key, tile] : picker.list->mounted_row_table) {
    if (!vc::controller_children_of(c, tile).empty()) continue;
    std::optional<AcceptedContact> contact;
    {
      // The contact is copied out under the lock, so the card is built without holding it.
      std::lock_guard lock(picker.state->mutex);
      for (const auto& candidate : picker.state->visible) {
        if (row_key(candidate.person.user_id) == key) {
          contact = candidate;
          break;
        }
      }
    }
    // The rows may have changed since this tile was mounted. It then stays empty and is looked at
    // again on the next frame.
    if (!contact) continue;
    picker.cards.push_back({tile, user_card_build(c, tile, picker_card_spec(*contact))});
  }
}

void show_message(vc::VantrelController& c, ContactPicker& picker) {
  std::string message;
  {
    std::lock_guard lock(picker.state->mutex);
    message = picker.state->message;
  }
  // The last shown text is remembered, so an unchanged message does not mark the widget dirty
  // every frame.
  if (message == picker.shown_message) return;
  if (auto* t = vc::controller_widget_as<vw::vantrel_text::VantrelText>(c, picker.message)) {
    t->text = message;
    vc::controller_mark_dirty(c, picker.message);
  }
  picker.shown_message = std::move(message);
}

class PickerBody final : public dlg::DialogBodyBuilder {
 public:
  explicit PickerBody(std::shared_ptr<ContactPicker> picker) : m_picker(std::move(picker)) {}
  dlg::DialogBodyHook build(dlg::OverlayHandle&, vc::VantrelController& c, dlg::DialogBodyContext& ctx) override {
    const auto theme = qim::vantrel_theme::theme();
    vw::vantrel_flex::FlexLayout layout;
    layout.spacing = 8;
    layout.cross_alignment = vw::vantrel_flex::CrossAlignment::Stretch;
    vc::LayoutProps fill;
    fill.flex = 1;
    const auto root = vc::controller_insert_child(c, ctx.content_host, {}, fill,
                                                  std::make_unique<vw::vantrel_flex::VantrelColumn>(layout));
    *ctx.main_widget = root;

    auto input = std::make_unique<vw::vantrel_text_input::VantrelTextInput>();
    input->icon = qim::vantrel_icon::icon_catalog_find("search");
    assert(input->icon && "QIM search icon is available");
    input->placeholder = languages::ui_text(texts::sharing::search_contacts);
    input->font_size = 18;
    // The field holds the picker weakly: its callback does not keep the picker alive, and an edit
    // after the picker is gone does nothing.
    std::weak_ptr<ContactPicker> weak = m_picker;
    input->on_change = [weak](const std::string& text) {
      if (auto picker = weak.lock()) contact_picker_query_changed(*picker, text);
    };
    vc::LayoutProps field;
    field.min_height = field.max_height = 44;
    ctx.navigation.push_back(vc::controller_insert_child(c, root, {}, field, std::move(input)));

    auto message = std::make_unique<vw::vantrel_text::VantrelText>();
    message->font_size = 12;
    message->line_height = 14.4f;
    message->colour = theme.text_secondary_colour;
    // Created without text, between the field and the list; show_message finds it again through
    // this id.
    m_picker->message = vc::controller_insert_child(c, root, {}, {}, std::move(message));

    auto view = vl::VantrelListView::with_virtual_list(m_picker->list);
    view->padding = {8, 8, 8, 8};
    vl::ListBackground background;
    background.decoration = vw::WidgetDecoration::uniform(theme.control_border, 1, theme.input_corner_radius);
    view->set_background(background);
    // Both the picker and the list state need the view's id: contact_picker_frame uses the
    // picker's copy to invalidate the view.
    m_picker->list_view = vc::controller_insert_child(c, root, {}, fill, std::move(view));
    m_picker->list->list_view = m_picker->list_view;
    // The frame hook holds a strong reference, so the picker lives at least as long as the hook
    // does.
    auto picker = m_picker;
    return [picker](vc::VantrelController& c, const dlg::DialogBodyFrame&) { contact_picker_frame(c, *picker); };
  }

 private:
  std::shared_ptr<ContactPicker> m_picker;
};

}  // namespace

// The order matters. A taken result clears the cards, so it comes before new ones are built and
// before the loop walks them. Paging comes last, so it works with the totals and the busy flag
// this frame's result left behind.
void contact_picker_frame(vc::VantrelController& c, ContactPicker& picker) {
  contact_picker_take_result(picker);
  fill_new_rows(c, picker);
  for (auto& entry : picker.cards) {
    if (auto* tile = vc::controller_widget_as<VantrelListTile>(c, entry.tile)) {
      // Pressed wins over selected, and selected over hovered, so a selected card keeps its look
      // under the pointer but still answers a press.
      const std::uint8_t state = tile->pressed() ? 2 : tile->is_selected() ? 3 : tile->hovered() ? 1 : 0;
      // Restyling invalidates the card, so it is done only when the state differs from the one
      // last drawn.
      if (state != entry.card.visual_state) {
        restyle(c, entry.card, state);
        entry.card.visual_state = state;
      }
    }
    user_card_refresh(entry.card, c);
  }
  show_message(c, picker);
  contact_picker_paging(picker);
  // Query changes and results have no controller at hand and only set `layout_dirty`; here it
  // becomes an invalidation of the list view.
  if (picker.list->layout_dirty && picker.list_view) vc::controller_invalidate(c, picker.list_view);
}

// The picker starts from the contacts already loaded for the sharing dialog, so opening it sends
// no request of its own.
void contact_picker_open(const SharingDialogContext& sharing) {
  auto picker = contact_picker_new(sharing);
  dlg::DialogContent content;
  content.title = languages::ui_text(texts::sharing::calendar_sharing);
  content.has_title = true;
  content.body = std::make_shared<PickerBody>(picker);
  dlg::DialogButton cancel;
  cancel.label = ui_text(texts::common::cancel);
  // "Cancel" closes by itself and stages nothing.
  cancel.closes = true;
  content.buttons.push_back(std::move(cancel));
  dlg::DialogButton add;
  add.label = ui_text(texts::common::add);
  add.action = [picker](dlg::OverlayHandle& handle, dlg::OverlayId id, dlg::WidgetId) {
    // "Add" closes the dialog only after contacts were staged. When none of the selected ones is
    // shown, or a save or page load is running, it stays open with the selection kept for another
    // try.
    if (contact_picker_add(*picker)) qim::vantrel_overlay::runtime::overlay_close(handle, id);
  };
  content.buttons.push_back(std::move(add));
  content.has_buttons = true;
  content.explicit_size = std::array<float, 2>{360, 480};
  content.min_size = std::array<float, 2>{320, 420};
  content.margins = qim::vantrel_overlay::runtime::Insets{12, 12, 12, 12};
  content.size_mode = dlg::DialogSizeMode::Content;
  dlg::overlay_open_dialog(sharing.overlay, dlg::application_dialog_spec(), std::move(content));
}

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
