#pragma once
// The per-frame step that brings the current page's widgets up to date with
// the shell record; it builds no widgets of its own.

#include <cstdint>

#include "shell/pages/page_views.h"
#include "shell/pages/shell_shared_state.h"

namespace qim_app_shared::shell::pages {

/// Synchronises the shown page; `refresh` repaints it whole. Returns the
/// dark mark it read from the shell record.
bool page_dispatcher_sync(qim::vantrel_controller::VantrelController& controller, ShellStateCell& shell,
                          PageViews& views, bool refresh);

}  // namespace qim_app_shared::shell::pages
