#include "host/window_close.h"

#include <algorithm>

#include "languages/ui_text.h"
#include "pages/event_editor/event_messages/discard_confirmation.h"
#include "platform/events/runtime_event_proxy.h"
#include "texts/text_ids.h"

namespace qim_app_shared::host {

namespace ort = qim::vantrel_overlay::runtime;

std::string close_question_body(const std::vector<std::string>& losses) {
  // A check-in note or a habit's name is no event: only the event editor's
  // own words may say "this event", and only when nothing else is lost too.
  const bool one_owner = !losses.empty() && !losses.front().empty() &&
                         std::all_of(losses.begin(), losses.end(), [&](const std::string& l) { return l == losses.front(); });
  return one_owner ? losses.front() : languages::ui_text(texts::program::what_you_entered_will);
}

bool WindowCloseGuard::close_requested(const ort::OverlayHandle* overlays) {
  if (m_state->discard_confirmed || !overlays) return true;
  const std::vector<std::string> losses = ort::overlay_unsaved_input_losses(*overlays);
  if (losses.empty()) return true;
  if (m_state->asking && ort::overlay_is_open(*overlays, *m_state->asking)) return false;
  const auto discard = [state = m_state](ort::OverlayHandle&) {
    state->discard_confirmed = true;
    qim::vantrel_app::runtime_post_window_command({.kind = qim::vantrel_app::WindowCommandKind::Close});
  };
  m_state->asking = pages::event_editor::ask_to_discard(*overlays, close_question_body(losses), discard);
  return false;
}

}  // namespace qim_app_shared::host
