#pragma once
// Closing the window with the title bar's close button or the system's
// close request. It closes whatever is open (a dialog, the drawer, the side
// menu); only where an open dialog holds what the user typed does it ask
// first, with the question the event editor asks before dropping changes,
// saying what would be lost in the words of whoever holds the typed text.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::host {

/// The question's body for the `unsaved_input_loss` of each dialog holding
/// typed text: their own words when they all say the same, otherwise the
/// general "What you entered will be lost.".
std::string close_question_body(const std::vector<std::string>& losses);

class WindowCloseGuard {
 public:
  WindowCloseGuard() : m_state(std::make_shared<State>()) {}

  /// True: close now. False: the question is open on `overlays` (asked once,
  /// however often the user presses close meanwhile); its "Discard" closes
  /// the window, "Keep editing" leaves everything as it was.
  bool close_requested(const qim::vantrel_overlay::runtime::OverlayHandle* overlays);

 private:
  struct State {
    bool discard_confirmed = false;
    std::optional<qim::vantrel_overlay::runtime::OverlayId> asking;
  };
  std::shared_ptr<State> m_state;  // shared with the question's "Discard"
};

}  // namespace qim_app_shared::host
