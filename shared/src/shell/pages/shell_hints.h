#pragma once
// The two hint bubbles that guide a new account: "no calendars" pointing at
// the top bar's calendar list button, and "first event" pointing at the
// bottom bar's new-event button on the calendar pages. Each is an overlay
// entry that follows its button; it is opened while its conditions hold
// and closed as soon as they fail, and reopened when the overlay runtime
// closed it.

#include <array>
#include <optional>
#include <string>

#include "ui_common/shell_shared_state.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::shell::pages {

using qim::vantrel_overlay::runtime::OverlayId;
using qim::vantrel_widgets::Rect;
using qim::vantrel_widgets::WidgetId;

/// One hint's open bubble; `shown_text` is absent while none is open.
struct HintState {
  std::optional<std::string> shown_text;
  OverlayId overlay_id = 0;
  WidgetId anchor = 0;
  std::array<float, 4> margins{};  // left, right, top, bottom, as opened
};

/// Keeps one bubble in step: open with `text` at `anchor` while `show`
/// holds, closed otherwise; margins are the insets plus 12.
void hint_bubble_sync(HintState& state, const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                      std::optional<WidgetId> anchor, bool show, const std::array<float, 4>& insets,
                      const std::string& text);

/// Neither the drawer nor the search panel shows, moves or is about to open.
bool drawer_free(const ui_common::ShellSharedState& snapshot);

/// The signed-in account's user id while its session is ready.
std::optional<std::string> hint_account();

/// Whether the first-event hint is wanted for the shown page.
bool first_event_hint_wanted(ui_common::PageKind page, bool bars_shown, bool drawers_free);

}  // namespace qim_app_shared::shell::pages
