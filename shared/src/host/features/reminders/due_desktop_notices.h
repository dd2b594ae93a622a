#pragma once
// Due reminders told to the desktop beside the window: each with its event's
// title and start, and "Open Event" when the store holds the event, which
// brings the window forward on the event's card.

#include <memory>

#include "pages/reminder_due/reminder_due.h"
#include "ui_common/shell_shared_state.h"

namespace qim_app_shared::desktop_notifications {
class DesktopNotifier;
}

namespace qim_app_shared::host {

class DueDesktopNotices {
 public:
  /// `shell` takes the command that opens the card.
  explicit DueDesktopNotices(ui_common::ShellState shell);
  ~DueDesktopNotices();
  DueDesktopNotices(const DueDesktopNotices&) = delete;
  DueDesktopNotices& operator=(const DueDesktopNotices&) = delete;

  /// Tells the desktop of `due`; the notifier opens with the first.
  void tell(const pages::reminder_due::ShownReminder& due);

 private:
  ui_common::ShellState m_shell;
  std::unique_ptr<desktop_notifications::DesktopNotifier> m_notifier;
};

}  // namespace qim_app_shared::host
