/*
 * Compares the shown page with what was last stored and last reported, and acts only on a
 * difference.
 */
#include "host/page_routing.h"

#include "analytics/ledger_store.h"
#include "base/log.h"
#include "local_settings/settings_store.h"

namespace qim_app_shared::host {

using local_settings::LastViewedPage;
using ui_common::PageKind;

void PageRouting::route(PageKind page, bool may_remember, Clock::time_point now) {
  const auto code = may_remember ? ui_common::remembered_page(page) : std::nullopt;
  // Worked out anew on every call, so a failed save is tried again by a later frame, and going
  // back to the stored page ends the wait.
  m_waiting = code && *code != m_remembered;
  if (m_waiting) remember(*code, now);
  // Showing A, A, B, A reports three times, not four; a page without a screen name still counts as
  // a change.
  if (std::uint8_t(page) != m_last_screen) {
    m_last_screen = std::uint8_t(page);
    if (auto name = ui_common::screen_name(page)) analytics::record_screen_opened(std::string(*name));
  }
}

void PageRouting::remember(LastViewedPage page, Clock::time_point now) {
  if (!m_backoff.may_try(now)) return;
  auto saved = local_settings::update_local_settings([page](local_settings::LocalSettings& s) { s.last_viewed_page = page; });
  if (saved) {
    m_remembered = page;
    m_waiting = false;
    m_backoff.succeeded();
    return;
  }
  if (m_backoff.failed(saved.error().message, now)) {
    qim::log::warn("qim_app_shared::host", "Could not remember last viewed page: " + saved.error().message);
  }
}

}  // namespace qim_app_shared::host
