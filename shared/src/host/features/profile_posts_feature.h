#pragma once
// The own profile, a peer's profile and the posts feeds: the drawer
// header's small picture, pushed picture and banner changes, the picture
// editor's pick, the profile tasks' results, the reload after the realtime
// connection authenticated again, and the pages' loads while shown.

#include <array>
#include <cstddef>
#include <memory>

#include "host/host_feature.h"
#include "host/host_shared.h"
#include "host/realtime_events/realtime_batch.h"
#include "pages/peer_profile/peer_profile_state.h"
#include "pages/posts/posts_feed_state.h"
#include "pages/profile/profile_handles.h"

namespace qim_app_shared::host {

class ProfilePostsFeature final : public HostFeature {
 public:
  /// `header` is the drawer header's profile cell, which the account features keep.
  ProfilePostsFeature(HostShared& host, realtime_events::RealtimeHostCells& pushed,
                      core::kd_core::ProfileCellRef header);
  /// The own-profile page's shared cells.
  pages::profile::ProfileHandles& profile() { return m_profile; }
  /// The peer profile page's state, task slot and chosen peer.
  pages::peer_profile::PeerProfileHandles& peer_profile() { return m_peer_profile; }
  /// The posts page's feeds.
  pages::posts::PostsPageState& posts() { return *m_posts; }

  std::span<const FramePhase> phases() const override { return kPhases; }
  void frame_step(FramePhase phase, FrameContext& frame) override;
  bool needs_frame() override;
  void reset_for_account() override;
  void mount(shell::pages::PageViewsInputs& inputs, rt::OverlayHandle* overlays) override;

 private:
  static constexpr std::array kPhases{FramePhase::ResultsTaken, FramePhase::ProfileLoads, FramePhase::PageLoads};
  void take_own_profile_result();
  void take_peer_profile_result();
  void start_loads(bool signed_in);
  void load_shown_page();

  HostShared& m_host;
  realtime_events::RealtimeHostCells& m_pushed;
  pages::profile::ProfileHandles m_profile;
  pages::peer_profile::PeerProfileHandles m_peer_profile;
  std::shared_ptr<pages::posts::PostsPageState> m_posts = std::make_shared<pages::posts::PostsPageState>();
  std::shared_ptr<std::size_t> m_posts_tab = std::make_shared<std::size_t>(0);
};

}  // namespace qim_app_shared::host
