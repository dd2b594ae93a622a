/*
 * Moves profile and posts work through the frame in three phases: finished results and pushed
 * changes are taken first, then loads that do not depend on the page shown, then the load of the
 * profile page on screen. The handles kept here are shared with the mounted views, and
 * needs_frame() watches their task slots so that a finished task gets a frame. Changes are
 * reported to the host either by its changed flag or by a refresh.
 */
#include "host/features/profile_posts_feature.h"

#include <utility>

#include "core/kdCore/realtime_signals.h"
#include "host/peer_posts_mounts.h"
#include "host/profile_mount.h"
#include "pages/contacts_view/peer_profile_opener.h"
#include "pages/profile/header_small_picture.h"
#include "pages/profile/picture_editor/picture_editor.h"
#include "pages/profile/profile_controller.h"
#include "pages/profile/profile_images.h"
#include "pages/profile/profile_upload_watch.h"
#include "shell/pages/page_views.h"

namespace qim_app_shared::host {

namespace pp = pages::profile;
using ui_common::PageKind;

ProfilePostsFeature::ProfilePostsFeature(HostShared& host, realtime_events::RealtimeHostCells& pushed,
                                         core::kd_core::ProfileCellRef header)
    : m_host(host), m_pushed(pushed) {
  m_profile.header = std::move(header);
}

void ProfilePostsFeature::frame_step(FramePhase phase, FrameContext& frame) {
  if (phase == FramePhase::ResultsTaken) {
    // The pick is taken before the poll, so a picture just chosen is seen by the editor in the
    // same frame.
    pp::picture_editor_take_pick(m_profile);
    pp::picture_editor_poll(m_profile, frame.controller);
    take_own_profile_result();
    take_peer_profile_result();
  } else if (phase == FramePhase::ProfileLoads) {
    start_loads(frame.gate.signed_in);
  } else if (phase == FramePhase::PageLoads) {
    load_shown_page();
  }
}

void ProfilePostsFeature::take_own_profile_result() {
  // The finished download is taken before a pushed change is noted and the next download is
  // started.
  if (pp::header_take_small_picture_result(m_profile)) m_host.changed = true;
  // Pushed picture changes: the drawer's small picture loads again.
  if (std::exchange(m_pushed.profile_header_syncs, 0) > 0) pp::header_small_picture_changed(m_profile);
  pp::header_start_small_picture_download(m_profile);
  // The list is moved out before the loop, so dispatching works on a local copy; the clear() makes
  // the moved-from list certainly empty, and no change is dispatched twice.
  auto changes = std::move(m_pushed.profile_media_changes);
  m_pushed.profile_media_changes.clear();
  for (auto& change : changes) {
    if (pp::profile_dispatch_media_push(m_profile, std::move(change))) m_host.changed = true;
  }
  pp::profile_upload_watch_step(m_profile);
  if (pp::profile_apply_result(m_profile)) m_host.refresh();
}

void ProfilePostsFeature::take_peer_profile_result() {
  if (pages::peer_profile::peer_profile_apply(m_peer_profile, m_profile.overlay)) m_host.refresh();
}

void ProfilePostsFeature::start_loads(bool signed_in) {
  // The flag is taken before the sign-in check, so it is used up even in a frame where nobody is
  // signed in.
  if (core::kd_core::take_profile_task_flag()) pp::profile_refresh_after_reconnect(m_profile);
  if (!signed_in) return;
  pp::header_start_small_picture_download(m_profile);
}

void ProfilePostsFeature::load_shown_page() {
  const auto page = m_host.page();
  if (page == PageKind::Profile) pp::profile_page_update(m_profile);
  if (page == PageKind::PeerProfile) {
    // The chosen peer is stored before the start below, which works from the same handles; with no
    // new request, the earlier choice stays.
    if (auto chosen = pages::contacts::peer_profile_request_take()) *m_peer_profile.selected = std::move(*chosen);
    pages::peer_profile::peer_profile_start(m_peer_profile);
  }
}

bool ProfilePostsFeature::needs_frame() {
  // A result waiting in a slot, for either posts feed too, or a pending picture pick is enough to
  // ask for a frame, whichever page is shown.
  return m_profile.slot->has_result() || m_profile.header_picture->slot->has_result() ||
         m_peer_profile.slot->has_result() || m_posts->slots[0]->has_result() || m_posts->slots[1]->has_result() ||
         pp::picture_pick_pending(m_profile);
}

void ProfilePostsFeature::reset_for_account() {
  pp::profile_reset_for_account(m_profile);
  pages::peer_profile::peer_profile_reset(m_peer_profile);
  pages::posts::posts_reset(*m_posts, {});
}

void ProfilePostsFeature::mount(shell::pages::PageViewsInputs& inputs, rt::OverlayHandle*) {
  // Set before the mounts are added; inputs without an overlay leave the previous one in place.
  if (inputs.overlay) m_profile.overlay = *inputs.overlay;
  add_profile_mount(inputs, m_profile);
  add_peer_profile_mount(inputs, m_peer_profile);
  // The feeds and the chosen tab belong to this feature, so each mount is given the same objects.
  add_posts_mount(inputs, m_posts, m_posts_tab);
}

}  // namespace qim_app_shared::host
