/*
 * Builds the dialog's reminders page from the shared ReminderEditState and connects its rows and
 * buttons to it. A tap on a row only writes the shared selection; Edit and Remove read it back
 * when pressed and check it again before acting. The handlers hold a copy of the context and work
 * through what it points to, so they see the state at the tap and not at the build. Removing a
 * reminder or retrying the load sets rebuild_requested instead of touching the widgets in place.
 */
#include <algorithm>

#include "languages/ui_text.h"
#include "pages/event_editor/event_dialog/event_dialog_pages.h"
#include "pages/event_editor/event_dialog/reminder_load_start.h"
#include "pages/event_editor/event_dialog/reminder_row_editor.h"
#include "pages/event_editor/event_form/page_rows.h"
#include "pages/event_editor/event_messages/message_dialog.h"
#include "pages/event_editor/event_reminders/reminder_summary.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelListTile/vantrel_list_tile.h"

namespace qim_app_shared::pages::event_editor {

namespace vw = qim::vantrel_widgets;
namespace lt = vw::vantrel_list_tile;

namespace {

void reminders_message(const EventDialogContext& context, std::string text) {
  show_message_dialog(context.overlay, languages::ui_text(texts::event::reminders), std::move(text));
}

// The tap's rectangle is dropped so that callers can pass a plain callback. Whether the button is
// enabled is fixed here, so a later change of state shows only after the page is built again.
std::unique_ptr<vw::vantrel_button::VantrelButton> action_button(std::string label, bool enabled,
                                                                 std::function<void()> pressed) {
  auto button = std::make_unique<vw::vantrel_button::VantrelButton>(
      vw::vantrel_button::VantrelButton::bordered(std::move(label)));
  button->enabled = enabled;
  button->on_tap = [pressed = std::move(pressed)](const vw::Rect&) { pressed(); };
  return button;
}

// The check has three outcomes: a message to show, silence when there is neither message nor
// index, or an index to act on. Group rights and a running save are read at the press, as both may
// have changed since the page was drawn.
void edit_or_remove(const EventDialogContext& context, bool remove) {
  const SelectionCheck check = check_reminder_selection(*context.reminders, *context.save_in_flight,
                                                        *context.selected_reminder, can_manage_group_reminders(context));
  if (check.message_id) return reminders_message(context, languages::ui_text(*check.message_id));
  if (!check.index) return;
  if (remove) {
    // Removing a row moves the ones after it down by one, so the indexes held by the mounted tiles
    // no longer fit and the page must be built again.
    remove_reminder(*context.reminders, *check.index);
    *context.rebuild_requested = true;
  } else {
    open_reminder_row_editor(context, check.index);
  }
}

// One reminder's row, drawn in the dialog's colours: its summary line, and
// the selection Edit and Remove act on.
std::unique_ptr<lt::VantrelListTile> reminder_tile(const EventDialogContext& context, const ReminderDefinition& row,
                                                   std::size_t index, float height) {
  const qim::vantrel_theme::Theme& theme = qim::vantrel_theme::theme();
  auto tile = std::make_unique<lt::VantrelListTile>();
  tile->title = reminder_summary_text(row);
  tile->row_height = height;
  tile->title_size = theme.body_text_size;
  tile->primary_colour = theme.dialog_text_colour;
  tile->secondary_colour = theme.dialog_secondary_text_colour;
  const float radius = std::max(theme.corner_radius, 0.0f);
  tile->base_decoration.corner_radii = {radius, radius, radius, radius};
  tile->hover_fill = theme.control_hover_tint;
  tile->pressed_fill = theme.control_pressed_tint;
  // Only the first three components of the theme's fill are used; alpha is set to 1, so the
  // selected row is opaque.
  const auto& selected = theme.dialog_selected_fill;
  tile->selected_style = lt::TileStyle{vw::WidgetDecoration::uniform(theme.accent, 1.0f, radius),
                                       qim::vantrel_theme::Rgba{selected[0], selected[1], selected[2], 1.0f}};
  // No rebuild is requested here, because building the page clears the selection that this tap has
  // just made.
  tile->on_tap = std::make_shared<std::function<void()>>([context, index] {
    *context.selected_reminder = index;
    *context.reminder_selection_moved = true;
  });
  // The tile asks for the live selection instead of storing a flag, so selecting row 2 unmarks row
  // 0 without touching its tile.
  tile->selected_query = std::make_shared<std::function<bool()>>(
      [context, index] { return *context.selected_reminder == std::optional<std::size_t>(index); });
  return tile;
}

}  // namespace

void build_reminders_page(VantrelController& c, WidgetId page, const EventDialogContext& context) {
  const ReminderEditState& s = *context.reminders;
  const bool group_allowed = can_manage_group_reminders(context);
  // Own reminders hide the inherited ones completely: with one own and three inherited, a single
  // row is shown.
  const auto& shown = s.own_reminders.empty() ? s.inherited_reminders : s.own_reminders;
  *context.selected_reminder = std::nullopt;
  const float h = control_height();
  if (shown.empty()) {
    // Loading is what remains when there is neither an error nor a finished load. The error is
    // tested before `loaded`, so it decides the text when both are set.
    languages::TextId empty = texts::event::loading_reminders;
    if (s.load_error && s.never_loaded_here) {
      // Nothing failed: the reminders wait for the services.
      empty = texts::event::reminders_were_not_loaded;
    } else if (s.load_error) {
      empty = texts::event::could_not_load_reminders;
    } else if (s.loaded) {
      empty = texts::event::no_reminders;
    }
    dialog_text_row(c, page, languages::ui_text(empty));
  }
  for (std::size_t i = 0; i < shown.size(); ++i) mount_row(c, page, reminder_tile(context, shown[i], i, h), h);

  const ReminderButtons enabled = reminder_buttons(s, *context.save_in_flight, group_allowed);
  vw::vantrel_flex::FlexLayout row_layout;
  row_layout.vertical = false;
  row_layout.spacing = 8.0f;
  // The buttons are mounted without a height of their own: they take the row's.
  row_layout.cross_alignment = vw::vantrel_flex::CrossAlignment::Stretch;
  const WidgetId buttons = mount_row(c, page, std::make_unique<vw::vantrel_flex::VantrelRow>(row_layout), h);
  // Equal flex gives the four buttons equal shares of the row's width.
  auto add_button = [&](std::unique_ptr<vw::vantrel_button::VantrelButton> b) {
    qim::vantrel_controller::LayoutProps props;
    props.flex = 1.0f;
    qim::vantrel_controller::controller_insert_child(c, buttons, {}, props, std::move(b));
  };
  add_button(action_button(languages::ui_text(texts::event::add), enabled.add,
                           [context] { open_reminder_row_editor(context, std::nullopt); }));
  add_button(
      action_button(languages::ui_text(texts::event::edit), enabled.edit, [context] { edit_or_remove(context, false); }));
  add_button(
      action_button(languages::ui_text(texts::event::remove), enabled.remove, [context] { edit_or_remove(context, true); }));
  add_button(action_button(languages::ui_text(texts::common::save), enabled.save, [context] {
    if (context.on_save) context.on_save(false);
  }));

  // These rows also appear below reminders that are already listed, since an error does not empty
  // the page. The text is copied so that the handler keeps it after a retry changes load_error.
  if (s.load_error) {
    const std::string error = *s.load_error;
    if (!s.never_loaded_here) {
      mount_row(c, page,
                tap_field(languages::ui_text(texts::event::show_loading_error), "", true,
                          [context, error] { reminders_message(context, error); }),
                h);
    }
    mount_row(c, page,
              tap_field(languages::ui_text(texts::event::retry_loading_reminders), "", true,
                        [context] {
                          start_reminder_definitions_load(context);
                          *context.rebuild_requested = true;
                        }),
              h);
  }
}

}  // namespace qim_app_shared::pages::event_editor
