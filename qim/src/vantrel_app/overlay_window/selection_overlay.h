#pragma once
// The overlay shown for a long-pressed text selection: the toolbar of text
// actions and the two selection handles, kept on the selection every frame.
// Choosing an action queues a text command for the text widget and ends the
// selection; "More" swaps the toolbar for a dropdown of the remaining actions.

#include <cstdint>
#include <vector>

#include "vantrel_app/runtime/text_selection_menu.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim::vantrel_overlay::window {

/// Starts a selection session for `widget` and queues its overlay entry.
void open_selection_overlay(const runtime::OverlayHandle& handle, runtime::WidgetId widget,
                            const vantrel_app::runtime::SelectionMenuPlan& plan, std::vector<float> item_widths);

}  // namespace qim::vantrel_overlay::window
