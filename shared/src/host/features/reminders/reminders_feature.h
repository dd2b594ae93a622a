#pragma once
// Reminders: the due reminders the realtime phase hands on (all but those
// the account's last change of their event's reminders took away), shown
// one at a time as "Event Reminder" with the chime, each told to the desktop
// while the window is not focused; and the reminders page.

#include <array>
#include <memory>

#include "host/features/reminders/due_desktop_notices.h"
#include "host/host_feature.h"
#include "host/host_shared.h"
#include "host/realtime_events/realtime_batch.h"
#include "pages/reminder_due/reminder_due.h"
#include "pages/reminders/reminders_page_state.h"
#include "platform/sound_player.h"

namespace qim_app_shared::host {

class RemindersFeature final : public HostFeature {
 public:
  RemindersFeature(HostShared& host, realtime_events::RealtimeHostCells& pushed);
  ~RemindersFeature() override;

  std::span<const FramePhase> phases() const override { return kPhases; }
  void frame_step(FramePhase phase, FrameContext& frame) override;
  void reset_for_account() override;
  void mount(shell::pages::PageViewsInputs& inputs, rt::OverlayHandle* overlays) override;

 private:
  static constexpr std::array kPhases{FramePhase::AccountKnown};
  void present_due_reminders(bool window_focused, rt::OverlayHandle* overlays);

  HostShared& m_host;
  realtime_events::RealtimeHostCells& m_pushed;
  /// The dialog's queue, oldest first.
  std::shared_ptr<pages::reminder_due::ReminderDueState> m_dues =
      std::make_shared<pages::reminder_due::ReminderDueState>();
  qim::platform::SoundPlayer m_player;
  pages::reminder_due::ReminderPresenter m_presenter;
  DueDesktopNotices m_desktop;
  std::shared_ptr<pages::reminders::ReminderPage> m_page = std::make_shared<pages::reminders::ReminderPage>();
};

}  // namespace qim_app_shared::host
