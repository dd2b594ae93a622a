/*
 * Turns the open event card into a scope chooser. open_edit_scope_chooser creates one shared scope
 * cell and gives it to both the dropdown body and the "Edit" button: the dropdown's callback
 * writes it, and the button reads it when pressed and passes it to edit_handoff_begin.
 */
#include "pages/event_editor/edit_handoff/scope_chooser.h"

#include "pages/event_editor/edit_handoff/edit_handoff.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"
#include "vantrel_overlay/dialog/dialog_body.h"
#include "vantrel_overlay/dropdown/vantrel_dropdown.h"

namespace qim_app_shared::pages::event_editor {

namespace dlg = qim::vantrel_overlay::dialog;
namespace dd = qim::vantrel_widgets::vantrel_dropdown;
using core::horlane::edit_context::EditScope;

ScopeDropdownContent::ScopeDropdownContent(std::array<std::string, 3> labels, ScopeCell scope, OverlayHandle overlay)
    : m_labels(std::move(labels)), m_scope(std::move(scope)), m_overlay(std::move(overlay)) {}

dlg::DialogBodyHook ScopeDropdownContent::build(OverlayHandle&, dlg::VantrelController& controller,
                                                dlg::DialogBodyContext& context) {
  const dlg::WidgetId host = dlg::dialog_clear_content(context, controller, 8.0f);
  // Keys and labels are paired by index, so this order must match the labels passed by
  // open_edit_scope_chooser.
  static const std::array<const char*, 3> kKeys{"this", "following", "all"};
  std::vector<dd::DropdownOption> options;
  for (std::size_t i = 0; i < kKeys.size(); ++i) options.push_back({kKeys[i], m_labels[i]});
  auto dropdown = std::make_unique<dd::VantrelDropdown>(
      dd::VantrelDropdown().with_options(std::move(options)).with_overlay(m_overlay));
  *dropdown->selected = 0;
  dropdown->on_change = std::make_shared<dd::DropdownChange>();
  // The callback holds its own reference to the cell, so a choice can be stored without going
  // through this body object.
  dropdown->on_change->callback = [scope = m_scope](const dd::DropdownSelection& chosen) {
    *scope = scope_from_key(chosen.option.value);
  };
  m_dropdown = dlg::dialog_append_content(context, controller, host, std::move(dropdown));
  context.navigation.push_back(m_dropdown);
  *context.main_widget = m_dropdown;
  return {};
}

void open_edit_scope_chooser(const EditorContext& context, const OverlayHandle& overlay, const std::string& event_id,
                             OverlayId view_dialog) {
  // Starts at This to agree with the preselected entry 0 of the dropdown. Pressing "Edit" without
  // touching the dropdown fires no change, so the two defaults have to be changed together.
  auto scope = std::make_shared<EditScope>(EditScope::This);
  dlg::DialogContent content;
  content.title = languages::ui_text(texts::calendar_views::edit_recurring_event);
  content.has_title = true;
  content.body = std::make_shared<ScopeDropdownContent>(
      std::array<std::string, 3>{languages::ui_text(texts::calendar_views::only_this_event),
                                 languages::ui_text(texts::calendar_views::this_and_following_events),
                                 languages::ui_text(texts::calendar_views::all_events_in_the)},
      scope, overlay);
  dlg::DialogButton cancel;
  cancel.label = languages::ui_text(texts::common::cancel);
  cancel.closes = true;
  dlg::DialogButton edit;
  edit.label = languages::ui_text(texts::event::edit);
  edit.is_default = true;
  // Unlike "Cancel", this button does not set `closes`: the dialog has to stay open, because
  // edit_handoff_begin ignores a waiting dialog that is closed and the editor later takes its
  // place.
  edit.action = [context, event_id, scope](dlg::OverlayHandle& handle, dlg::OverlayId dialog, dlg::WidgetId) {
    edit_handoff_begin(context, handle, event_id, dialog, *scope);
  };
  content.buttons = {std::move(cancel), std::move(edit)};
  content.has_buttons = true;
  content.min_size = std::array<float, 2>{280, 0};
  content.max_size = std::array<float, 2>{440, 0};
  // Updates the dialog under its existing id, so the card, the chooser and the editor are one
  // dialog to the rest of the hand-off.
  dlg::overlay_update_dialog(overlay, view_dialog, dlg::application_dialog_spec(), std::move(content));
}

}  // namespace qim_app_shared::pages::event_editor
