#include "host/features/reminders/reminders_feature.h"

#include "core/kdCore/signed_in_session.h"
#include "host/features/reminders/chime_count_file.h"
#include "host/features/reminders/reminders_mount.h"
#include "host/realtime_events/reminder_hand_off.h"
#include "local_settings/settings_store.h"
#include "vantrel_app/overlay_window/window_overlays.h"

namespace qim_app_shared::host {

namespace kc = core::kd_core;
namespace due = pages::reminder_due;

RemindersFeature::RemindersFeature(HostShared& host, realtime_events::RealtimeHostCells& pushed)
    : m_host(host),
      m_pushed(pushed),
      m_presenter(due::ReminderPresenterDeps{m_dues, m_host.calendar->store, m_host.shell, &m_player}),
      m_desktop(m_host.shell) {
  count_chimes_when_asked(m_player);
}

RemindersFeature::~RemindersFeature() = default;

void RemindersFeature::frame_step(FramePhase phase, FrameContext& frame) {
  if (phase == FramePhase::AccountKnown) present_due_reminders(frame.controller.window_focused, frame.overlays);
}

void RemindersFeature::present_due_reminders(bool window_focused, rt::OverlayHandle* overlays) {
  std::string owner;
  {
    auto session = kc::client_state_lock();
    const auto snapshot = kc::session_snapshot(session.session());
    if (snapshot.signed_in()) owner = snapshot.user_uuid;
  }
  // What the realtime phase queued this frame is shown from the dialog's
  // queue, unless the account's last change of the event's reminders took
  // it away.
  const auto arrived =
      realtime_events::hand_off_due_reminders(m_pushed.reminders, *m_dues, realtime_events::outdated_by_last_reminder_set);
  auto* window = dynamic_cast<qim::vantrel_overlay::window::WindowOverlays*>(overlays);
  if (!window) return;
  m_presenter.step(window->handle(), owner);
  if (window_focused || arrived.empty() || owner.empty()) return;
  // Each reminder that came due is told, also one waiting behind the dialog
  // of another: the desktop's notices do not queue as the dialogs do.
  const auto language = local_settings::load_local_settings().language;
  for (const auto& reminder : arrived) {
    if (reminder.owner == owner) m_desktop.tell(due::describe_due_reminder(reminder, m_host.calendar->store, language));
  }
}

void RemindersFeature::reset_for_account() {
  due::reminder_state_reset_for_owner(*m_dues, {});
  m_page->refresh();  // the new account's reminders load afresh
}

void RemindersFeature::mount(shell::pages::PageViewsInputs& inputs, rt::OverlayHandle*) {
  add_reminders_mount(inputs, m_page, m_host.calendar->store, m_host.shell);
}

}  // namespace qim_app_shared::host
