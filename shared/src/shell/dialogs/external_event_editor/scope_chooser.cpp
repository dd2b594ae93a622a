/*
 * Shows a dialog whose dropdown and Edit button talk through one shared scope cell. The dropdown's
 * callback writes the cell on each change, and the button's action reads it when pressed to pick
 * the next step. The cell starts at this occurrence alone and the first option starts selected, so
 * the two agree even if the user never touches the dropdown.
 */
#include "shell/dialogs/external_event_editor/scope_chooser.h"

#include "languages/ui_text.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_overlay/dialog/dialog_body.h"
#include "vantrel_widgets/vantrelButton/button_style.h"
#include "vantrel_overlay/dropdown/vantrel_dropdown.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {

namespace dlg = qim::vantrel_overlay::dialog;
namespace vc = qim::vantrel_controller;
namespace dd = qim::vantrel_widgets::vantrel_dropdown;

namespace {

using ScopeCell = std::shared_ptr<ExternalEditScope>;

// Fills the dialog's body with a single row, the scope dropdown, and keeps its own reference to
// the cell for the callback it installs.
class ScopeChooserBody final : public dlg::DialogBodyBuilder {
 public:
  ScopeChooserBody(ScopeCell scope, OverlayHandle overlay) : m_scope(std::move(scope)), m_overlay(std::move(overlay)) {}
  dlg::DialogBodyHook build(OverlayHandle&, VantrelController& c, dlg::DialogBodyContext& context) override {
    const WidgetId host = dlg::dialog_clear_content(context, c, 0.0f);
    std::vector<dd::DropdownOption> options(3);
    // These values are what scope_from_value() reads back. "this" has no branch there and arrives
    // at its scope through the fallback, so a misspelt value would silently mean this occurrence
    // alone.
    options[0].value = "this";
    options[0].label = languages::ui_text(texts::calendar_views::only_this_event);
    options[1].value = "following";
    options[1].label = languages::ui_text(texts::calendar_views::this_and_following_events);
    options[2].value = "all";
    options[2].label = languages::ui_text(texts::calendar_views::all_events_in_the);
    // Index 0 is selected to match the scope the cell starts with; reordering the options means
    // changing the index too.
    auto dropdown =
        std::make_unique<dd::VantrelDropdown>(dd::VantrelDropdown().with_options(std::move(options)).with_overlay(m_overlay));
    *dropdown->selected = 0;
    dropdown->on_change = std::make_shared<dd::DropdownChange>();
    // The callback holds the cell by shared pointer, not through the body object, so it stays
    // valid whatever the body's lifetime.
    dropdown->on_change->callback = [scope = m_scope](const dd::DropdownSelection& chosen) {
      *scope = scope_from_value(chosen.option.value);
    };
    constexpr float kHeight = 44.0f;
    vc::LayoutProps props;
    props.min_height = props.max_height = kHeight;
    const WidgetId id = vc::controller_insert_child(c, host, {}, props, std::move(dropdown));
    // The row entry repeats the height given to the layout above; both take it from kHeight so
    // that they cannot drift apart.
    context.rows->borrow()->rows.emplace_back(id, kHeight);
    context.navigation.push_back(id);
    return {};
  }

 private:
  ScopeCell m_scope;
  OverlayHandle m_overlay;
};

}  // namespace

// Matching is exact and case sensitive, and an empty value also falls back to the narrowest scope.
ExternalEditScope scope_from_value(std::string_view value) {
  if (value == "all") return ExternalEditScope::All;
  if (value == "following") return ExternalEditScope::Following;
  return ExternalEditScope::This;
}

void open_scope_chooser(const ExternalEditorContext& context, const OverlayHandle& overlay,
                        const ExternalCalendar& calendar, const ExternalEvent& event, const EditorDay& day,
                        DialogPlace place) {
  // On the heap and shared because the dropdown and the button use it after this function has
  // returned.
  auto scope = std::make_shared<ExternalEditScope>(ExternalEditScope::This);
  dlg::DialogContent content;
  content.title = languages::ui_text(texts::calendar_views::edit_recurring_event);
  content.has_title = true;
  content.body = std::make_shared<ScopeChooserBody>(scope, overlay);
  const auto bordered = qim::vantrel_widgets::vantrel_button::ButtonStyle::bordered_from_theme();
  dlg::DialogButton cancel;
  cancel.label = languages::ui_text(texts::common::cancel);
  cancel.closes = true;
  cancel.style = bordered;
  dlg::DialogButton edit;
  edit.label = languages::ui_text(texts::common::edit);
  edit.style = bordered;
  // Everything is captured by value, since the action runs later, when the reference parameters
  // may no longer be valid. The scope is the exception in effect: the copied pointer still leads
  // to the cell that the dropdown changes.
  edit.action = [context, calendar, event, day, scope](dlg::OverlayHandle& handle, dlg::OverlayId chooser,
                                                         dlg::WidgetId) {
    const DialogPlace in_place{true, chooser};
    // Both conditions must hold to go straight to the form. A device calendar with "following"
    // chosen takes the load below, and so does a Google calendar with this occurrence alone.
    if (*scope == ExternalEditScope::This && calendar.source == external_calendars::ExternalCalendarSource::Device) {
      ExternalEventEditor::show_form(context, handle, calendar, {calendar}, event, true, day, in_place);
    } else {
      ExternalEventEditor::load_current_event(context, handle, calendar, event, day, in_place, *scope);
    }
  };
  content.buttons = {std::move(cancel), std::move(edit)};
  content.has_buttons = true;
  content.message_size = 72.0f;
  content.message_min_height = 72.0f;
  content.min_size = std::array<float, 2>{280, 0};
  content.max_size = std::array<float, 2>{440, 0};
  place_dialog(overlay, place, std::move(content));
}

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
