#pragma once
// The host's side of the calendar pages: the month page's state with the
// drawer's visible calendars and the saved copy, and what opens over the
// calendar views (the event card, "Add Event", the theme menu, the calendar
// list's failure), with their steps of the frame.

#include <memory>
#include <optional>
#include <string>

#include "core/calendar_store/calendar_handle.h"
#include "external_calendars/external_writes.h"
#include "pages/calendar_visibility/visibility_restore.h"
#include "pages/event_editor/event_dialog/editor_context.h"
#include "pages/event_editor/event_messages/message_dialog.h"
#include "shell/pages/calendar_pages.h"
#include "ui_common/page_kind.h"
#include "ui_common/shell_shared_state.h"
#include "vantrel_app/runtime/overlay_port.h"

namespace qim_app_shared::pages::calendar_month {
struct CalendarContext;
}
namespace qim_app_shared::host {

/// The pages whose views show the month page's loaded window (the year page
/// has its own density load).
bool shows_month_loading_page(ui_common::PageKind page);

class CalendarPageState {
 public:
  /// `store` is the one the calendar views show.
  CalendarPageState(ui_common::ShellState shell, qim_app_shared::core::calendar_store::CalendarHandle store);
  ~CalendarPageState();

  /// The window's overlays, once the views are built.
  void set_overlays(qim::vantrel_app::runtime::OverlayHandle* overlays) { m_overlays = overlays; }
  pages::calendar_month::CalendarContext& month() { return *m_month; }
  /// The drawer's visible calendars as restored for the signed-in account.
  pages::calendar_visibility::VisibilitySelection& visibility() { return m_visibility; }

  /// Takes a finished calendar-list load; a calendar change resynchronises
  /// the month page. True when something changed.
  bool take_calendar_list_results(bool calendars_changed);
  /// The poll of the calendar pages; true when the views must redraw.
  bool hand_off_events();
  /// Keeps the month window loaded while a calendar page is shown, and
  /// runs a wanted sync on any page.
  void load_month_window(ui_common::PageKind page);
  /// Starts reading the saved copy of the signed-in or restored account
  /// when `page` shows it; once per account.
  void show_saved_copy(ui_common::PageKind page);
  /// The handles the card of a connected calendar's event deletes through.
  void set_external_editor(external_calendars::ExternalEditorContext context) { m_external_editor = std::move(context); }
  /// The read-only card of an event.
  void show_event_detail(const std::string& event_id);
  /// Opens "Add Event" for each finished long press or double tap of the
  /// month or agenda view (`page` is the page shown).
  void take_add_event_gestures(shell::pages::CalendarPageContexts& views, ui_common::PageKind page);
  /// Opens "Add Event" on `day` (none: today), as the add button asks.
  void open_add_event(std::optional<shell::pages::CalendarDate> day);
  /// The theme menu at the top left corner.
  void open_theme_menu();
  /// Everything the old account left is dropped.
  void reset_for_account();

 private:
  void tell_calendar_list_failure();

  ui_common::ShellState m_shell;
  std::shared_ptr<pages::calendar_month::CalendarContext> m_month;
  pages::calendar_visibility::VisibilitySelection m_visibility;
  qim::vantrel_app::runtime::OverlayHandle* m_overlays = nullptr;
  /// What the event card and the editor share with the pages.
  pages::event_editor::EditorContext m_editor;
  external_calendars::ExternalEditorContext m_external_editor;
  /// The last failure of the calendar pages' work shown, so a repeat of it
  /// while its dialog is open opens no second one.
  std::shared_ptr<pages::event_editor::ShownMessage> m_failure_shown =
      std::make_shared<pages::event_editor::ShownMessage>();
  /// A failed calendar list was told over the page since the last one loaded.
  bool m_list_failure_told = false;
};

}  // namespace qim_app_shared::host
