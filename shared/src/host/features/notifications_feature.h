#pragma once
// The notifications page and the unread count: reloaded when pushed events
// ask, kept for the signed-in account.

#include <array>
#include <memory>

#include "host/host_feature.h"
#include "host/host_shared.h"
#include "host/realtime_events/realtime_batch.h"

namespace qim_app_shared::pages::notifications {
struct NotificationsPage;
}

namespace qim_app_shared::host {

class NotificationsFeature final : public HostFeature {
 public:
  NotificationsFeature(HostShared& host, realtime_events::RealtimeHostCells& pushed);
  /// The page's shared state, which the drawer's menu and the page read.
  const std::shared_ptr<pages::notifications::NotificationsPage>& page() const { return m_page; }

  std::span<const FramePhase> phases() const override { return kPhases; }
  void frame_step(FramePhase phase, FrameContext& frame) override;

 private:
  static constexpr std::array kPhases{FramePhase::AccountKnown};
  HostShared& m_host;
  realtime_events::RealtimeHostCells& m_pushed;
  std::shared_ptr<pages::notifications::NotificationsPage> m_page;
};

}  // namespace qim_app_shared::host
