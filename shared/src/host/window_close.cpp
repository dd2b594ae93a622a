#include "host/window_close.h"

#include "pages/event_editor/discard_confirmation.h"
#include "platform/events/runtime_event_proxy.h"

namespace qim_app_shared::host {

namespace ort = qim::vantrel_overlay::runtime;

bool WindowCloseGuard::close_requested(const ort::OverlayHandle* overlays) {
  if (m_state->discard_confirmed || !overlays || !ort::overlay_holds_unsaved_input(*overlays)) return true;
  if (m_state->asking && ort::overlay_is_open(*overlays, *m_state->asking)) return false;
  m_state->asking = pages::event_editor::ask_to_discard(*overlays, [state = m_state](ort::OverlayHandle&) {
    state->discard_confirmed = true;
    qim::vantrel_app::runtime_post_window_command({.kind = qim::vantrel_app::WindowCommandKind::Close});
  });
  return false;
}

}  // namespace qim_app_shared::host
