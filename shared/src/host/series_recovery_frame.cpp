#include "host/host.h"
#include "vantrel_app/overlay_window/window_overlays.h"

namespace qim_app_shared::host {

// Pending Google series changes are finished while a calendar page shows;
// a success makes the connected calendars sync on this frame.
void Host::step_series_recovery(rt::OverlayHandle* overlays) {
  const auto page = m_shared.shell->lock()->current_page;
  if (std::uint8_t(page) > std::uint8_t(ui_common::PageKind::CalendarYear)) return;
  auto* window = dynamic_cast<qim::vantrel_overlay::window::WindowOverlays*>(overlays);
  if (!window) return;
  bool sync_now = false;
  if (pages::series_review::series_recovery_step(m_series_recovery, window->handle(), sync_now)) m_shared.changed = true;
  if (sync_now) {
    m_shared.account_bound.last_sync_started.reset();
    m_shared.changed = true;
    wake();
  }
}

}  // namespace qim_app_shared::host
