/*
 * Shows a due reminder as a desktop notice and, when its action is chosen, sends the event's id
 * back to the window as a command. The notifier is created at the first reminder and kept for
 * later ones.
 */
#include "host/features/reminders/due_desktop_notices.h"

#include "core/kdSockets/runtime_services.h"
#include "desktop_notifications/desktop_notifier.h"
#include "languages/ui_text.h"
#include "platform/events/runtime_event_proxy.h"
#include "texts/text_ids.h"

namespace qim_app_shared::host {

DueDesktopNotices::DueDesktopNotices(ui_common::ShellState shell) : m_shell(std::move(shell)) {}

DueDesktopNotices::~DueDesktopNotices() = default;

void DueDesktopNotices::tell(const pages::reminder_due::ShownReminder& due) {
  if (!m_notifier) {
    // Taken on the notifier's thread: the card opens in the window, brought forward.
    m_notifier = std::make_unique<desktop_notifications::DesktopNotifier>(
        "tavik.cal", [shell = m_shell](const std::string& event_id) {
          // The command is queued before the UI is woken, so the woken frame finds it. The
          // callback holds its own copy of the shell handle rather than this object.
          ui_common::host_command_push(*shell, {ui_common::HostCommandKind::ShowEventDetail, {}, event_id});
          qim::vantrel_app::runtime_post_window_command({.kind = qim::vantrel_app::WindowCommandKind::BringForward});
          core::kd_sockets::wake_ui();
        });
  }
  desktop_notifications::DesktopNotice notice{due.title, due.start_line, {}, {}};
  // A reminder without an event id gets no action, as there would be nothing to open.
  if (!due.event_id.empty()) {
    notice.action_label = languages::ui_text(texts::settings::open_event);
    notice.action_target = due.event_id;
  }
  m_notifier->notify(std::move(notice));
}

}  // namespace qim_app_shared::host
