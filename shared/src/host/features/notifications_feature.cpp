/*
 * Runs the notifications page's host step once the frame's account is known. It reads the account
 * under the client lock, turns a pushed refresh into a reload request on the page, then hands both
 * to the page's own phase function.
 */
#include "host/features/notifications_feature.h"

#include "core/kdCore/signed_in_session.h"
#include "pages/notifications/notifications_state.h"
#include "shell/pages/calendar_pages.h"

namespace qim_app_shared::host {

NotificationsFeature::NotificationsFeature(HostShared& host, realtime_events::RealtimeHostCells& pushed)
    : m_host(host), m_pushed(pushed), m_page(std::make_shared<pages::notifications::NotificationsPage>()) {
  m_page->counts_stale = pushed.counts_stale;  // pushed events mark the unread count stale
  m_page->calendar = host.calendar->store;     // rows show times in the display zone
}

void NotificationsFeature::frame_step(FramePhase phase, FrameContext&) {
  if (phase != FramePhase::AccountKnown) return;
  std::string account;
  {
    auto session = core::kd_core::client_state_lock();
    // Without both a login identifier and a session token the account stays empty, even if a user
    // id is still stored.
    if (!session->primary_login_identifier.empty() && !session->session_token.empty()) account = session->user_uuid;
  }
  // The exchange clears the flag as it reads it, so one raise asks for one reload.
  if (m_pushed.notifications_refresh->exchange(false)) m_page->reload_request.store(true);
  pages::notifications::notifications_host_phase(*m_page, account, m_host.language);
}

}  // namespace qim_app_shared::host
