#pragma once
// The host's side of the calendar pages: it holds the month page state, the
// due-reminder queue and the chime player, and runs their steps of the frame.

#include <memory>
#include <optional>
#include <string>

#include "pages/calendar_visibility/visibility_restore.h"
#include "platform/sound_player.h"
#include "shell/pages/page_kind.h"
#include "shell/pages/shell_shared_state.h"
#include "vantrel_app/runtime/overlay_port.h"

namespace qim_app_shared::pages::calendar_month {
struct CalendarContext;
}
namespace qim_app_shared::pages::reminder_due {
struct ReminderDueState;
class ReminderPresenter;
}

namespace qim_app_shared::host {

class CalendarPages {
 public:
  explicit CalendarPages(shell::pages::ShellState shell);
  ~CalendarPages();

  /// The window's overlays, once the views are built.
  void set_overlays(qim::vantrel_app::runtime::OverlayHandle* overlays) { m_overlays = overlays; }
  pages::calendar_month::CalendarContext& month() { return *m_month; }
  pages::reminder_due::ReminderDueState& reminders() { return *m_reminders; }
  /// The drawer's visible calendars as restored for the signed-in account.
  pages::calendar_visibility::VisibilitySelection& visibility() { return m_visibility; }

  /// Shows the oldest due reminder of `owner` (empty: signed out).
  void present_due_reminders(const std::string& owner);
  /// Takes a finished calendar-list load; a calendar change resynchronises
  /// the month page. True when something changed.
  bool take_calendar_list_results(bool calendars_changed);
  /// The poll of the calendar pages; true when the views must redraw.
  bool hand_off_events();
  /// Keeps the month window loaded while a calendar page is shown.
  void load_month_window(shell::pages::PageKind page);
  /// The read-only card of an event.
  void show_event_detail(const std::string& event_id);
  /// The theme menu at the top left corner.
  void open_theme_menu();
  /// Everything the old account left is dropped.
  void reset_for_account();

 private:
  shell::pages::ShellState m_shell;
  std::shared_ptr<pages::calendar_month::CalendarContext> m_month;
  std::shared_ptr<pages::reminder_due::ReminderDueState> m_reminders;
  qim::platform::SoundPlayer m_player;
  pages::calendar_visibility::VisibilitySelection m_visibility;
  std::unique_ptr<pages::reminder_due::ReminderPresenter> m_presenter;
  qim::vantrel_app::runtime::OverlayHandle* m_overlays = nullptr;
};

}  // namespace qim_app_shared::host
