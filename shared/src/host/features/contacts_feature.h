#pragma once
// The contacts page: its lists, the refreshes pushed relationship changes
// ask for, the notices of its operations, and the reloads of lists that
// failed to load, with growing pauses.

#include <array>
#include <cstdint>

#include "host/failure_backoff.h"
#include "host/host_feature.h"
#include "host/host_shared.h"
#include "host/realtime_events/realtime_batch.h"
#include "pages/contacts/contacts_state.h"
#include "pages/contacts_view/contacts_page_context.h"

namespace qim_app_shared::host {

class ContactsFeature final : public HostFeature {
 public:
  ContactsFeature(HostShared& host, realtime_events::RealtimeHostCells& pushed);
  /// The contacts page's state, task slot and load-more gate.
  const pages::contacts::ContactsHandles& handles() const { return m_handles; }

  std::span<const FramePhase> phases() const override { return kPhases; }
  void frame_step(FramePhase phase, FrameContext& frame) override;
  bool needs_frame() override;
  std::optional<rt::Instant> next_deadline(rt::Instant now) override;
  void reset_for_account() override;
  void mount(shell::pages::PageViewsInputs& inputs, rt::OverlayHandle* overlays) override;

 private:
  static constexpr std::array kPhases{FramePhase::PushedEvents, FramePhase::ResultsTaken, FramePhase::PageLoads};
  void take_results(rt::OverlayHandle* overlays);
  void reload_failed();

  HostShared& m_host;
  realtime_events::RealtimeHostCells& m_pushed;
  pages::contacts::ContactsHandles m_handles;
  pages::contacts::ContactsPageContext m_page;
  /// The pauses between the page's own reloads.
  FailureBackoff m_reload;
  /// The realtime epoch of the last reload: a later one means the services
  /// answered again since, which ends the pause.
  std::uint64_t m_reload_epoch = 0;
};

}  // namespace qim_app_shared::host
