/*
 * Opens a colour dialog for a form field and ties picker, buttons and account callbacks together.
 * The picker writes each change into the shared `picked` colour and then into the field, and
 * "Select" hands that same `picked` to the account side. The installed account is read when a
 * dialog opens, so it has to be set before that.
 */
#include "widget_adapters/colour_field/colour_dialog.h"

#include "languages/translate.h"
#include "local_settings/settings_store.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_widgets/vantrelColourPicker/vantrel_colour_picker.h"

namespace qim_app_shared::pages::colour_field {
namespace {

namespace dlg = qim::vantrel_overlay::dialog;
namespace picker = qim::vantrel_widgets::vantrel_colour_picker;

ColourDialogAccount& installed_account() {
  static ColourDialogAccount account;  // UI thread only
  return account;
}

// An empty action is allowed and makes a button that only closes the dialog.
dlg::DialogButton closing_button(std::string label, std::function<void()> action) {
  dlg::DialogButton b;
  b.label = std::move(label);
  b.closes = true;
  b.action = [action = std::move(action)](OverlayHandle&, dlg::OverlayId, WidgetId) {
    if (action) action();
  };
  return b;
}

}  // namespace

void set_colour_dialog_account(ColourDialogAccount account) { installed_account() = std::move(account); }

ColourPickerBody::ColourPickerBody(ColourDialogState state) : m_state(std::move(state)) {}

dlg::DialogBodyHook ColourPickerBody::build(OverlayHandle&, dlg::VantrelController& c, dlg::DialogBodyContext& ctx) {
  auto p = std::make_unique<picker::VantrelColourPicker>();
  p->set_initial_colour(m_state.picked->rgb);
  p->set_recent(m_state.history);
  // The picker asks for the height its swatch grid needs; without that the
  // dialog gave it what was left and the grid ran under the buttons.
  p->self_sizing = true;
  // The callback copies the shared pointer and the function rather than `this`, so it does not
  // depend on the body staying alive.
  p->on_change = [picked = m_state.picked, on_change = m_state.on_change](const std::string& hex, const RgbBytes& rgb) {
    *picked = PickedColour{hex, rgb};
    if (on_change) on_change(hex, rgb);
  };
  const WidgetId id = qim::vantrel_controller::controller_insert_child(c, ctx.content_host, {}, {}, std::move(p));
  *m_state.picker_slot = id;
  *ctx.main_widget = id;
  return {};
}

void open_colour_dialog(const qim::vantrel_widgets::FieldBinding& field, const OverlayHandle& overlay,
                        const std::shared_ptr<FormColourState>& form) {
  const std::string text = field.text->get();
  const ColourDialogAccount& account = installed_account();
  const std::optional<std::string> user = account.current_user ? account.current_user() : std::nullopt;

  ColourDialogState state;
  // Recent colours need both a user and a loader; otherwise the history stays empty.
  if (user && account.load_history) state.history = account.load_history(*user);
  *state.picked = colour_dialog_start(text);
  state.on_change = colour_field_follow(field, form);

  dlg::DialogContent content;
  content.title = ui_text(texts::common::select);
  content.has_title = true;
  // No action here: changes the picker has already written stay in the field.
  content.buttons.push_back(closing_button(ui_text(texts::common::cancel), {}));
  content.buttons.push_back(
      closing_button(ui_text(texts::common::select),
                     [user, picked = state.picked, on_change = state.on_change, on_select = account.on_select] {
                       if (on_select) on_select(user, *picked, on_change);
                     }));
  content.has_buttons = true;
  // The body gets a copy of `state`, but its `picked` and `picker_slot` still point to the same
  // objects.
  content.body = account.make_body ? account.make_body(state) : std::make_shared<ColourPickerBody>(state);
  dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(), std::move(content));
}

}  // namespace qim_app_shared::pages::colour_field
