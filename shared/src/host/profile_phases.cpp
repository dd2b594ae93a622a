// The host's frame phases of the own profile: the drawer header's small
// picture, pushed picture and banner changes, the profile task's results,
// the reload after the realtime connection authenticated again, and the
// page's load while it is shown.

#include <utility>

#include "core/kdCore/realtime_signals.h"
#include "host/host.h"
#include "pages/profile/header_small_picture.h"
#include "pages/profile/profile_controller.h"
#include "pages/profile/profile_images.h"
#include "pages/profile/profile_upload_watch.h"
#include "pages/contacts_view/peer_profile_opener.h"
#include "pages/peer_profile/peer_profile_state.h"

namespace qim_app_shared::host {

namespace pp = pages::profile;

void Host::take_own_profile_result() {
  if (pp::header_take_small_picture_result(m_profile)) m_changed = true;
  // Pushed picture changes: the drawer's small picture loads again.
  if (std::exchange(m_realtime.profile_header_syncs, 0) > 0) pp::header_small_picture_changed(m_profile);
  pp::header_start_small_picture_download(m_profile);
  auto pushes = std::move(m_realtime.profile_media_answers);
  m_realtime.profile_media_answers.clear();
  for (const auto& push : pushes) {
    if (pp::profile_dispatch_media_push(m_profile, push)) m_changed = true;
  }
  pp::profile_upload_watch_step(m_profile);
  if (pp::profile_apply_result(m_profile)) {
    m_changed = true;
    wake();
  }
}

void Host::start_profile_loads(bool signed_in) {
  if (core::kd_core::take_profile_task_flag()) pp::profile_refresh_after_reconnect(m_profile);
  if (!signed_in) return;
  pp::header_start_small_picture_download(m_profile);
}

void Host::load_profile_page(PageKind page) {
  if (page == PageKind::Profile) pp::profile_page_update(m_profile);
  if (page == PageKind::PeerProfile) {
    if (auto chosen = pages::contacts::peer_profile_request_take()) *m_peer_profile.selected = std::move(*chosen);
    pages::peer_profile::peer_profile_start(m_peer_profile);
  }
}

}  // namespace qim_app_shared::host
