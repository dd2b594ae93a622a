#pragma once
// The page dispatcher's search step, once per frame under the shell lock:
// launches the armed search when its 250 ms have passed (only for a
// complete sign-in), takes a finished search's result, and when one was
// accepted puts its events in the calendar store, closes the drawer and
// opens the search panel.

#include "ui_common/event_search_state.h"

namespace qim_app_shared::core::calendar_store {
class CalendarHandle;
}

namespace qim_app_shared::ui_common {
struct ShellSharedState;
}

namespace qim_app_shared::shell::search {

/// The slot's status text while a search runs.
std::string searching_status_text();
/// Shown instead of a search when nobody is fully signed in.
std::string sign_in_notice_text();

struct SearchStepInputs {
  bool animate_drawers = true;
  /// The calendar store found events are written into; none: not written.
  qim_app_shared::core::calendar_store::CalendarHandle* store = nullptr;
  ui_common::Instant now;
};

/// Runs the step; the caller holds the shell lock. True when a result was
/// presented this frame.
bool event_search_step(ui_common::ShellSharedState& shell, const ui_common::EventSearch& search,
                       const SearchStepInputs& in);

}  // namespace qim_app_shared::shell::search
