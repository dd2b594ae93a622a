#pragma once
// The overlay step a window runs on the UI thread: it applies the queued
// commands, keeps every entry placed and stacked above the page, closes what
// was asked to close, and runs the completions.

#include <span>
#include <vector>

#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_overlay/runtime/overlay_placement.h"

namespace qim::vantrel_overlay::runtime {

/// Runs during a redraw when work is pending, and right after a key handler
/// consumed a key.
void overlay_build_frame(const OverlayHandle& handle, VantrelController& controller);

/// Barrier, root surface and content host of a new entry.
EntryChrome entry_build_chrome(const OverlayHandle& handle, VantrelController& controller, OverlayId id,
                               const OverlaySpec& spec);

/// Removes an entry and its widgets; false when none has the id or its gate is closed.
bool overlay_close_entry(VantrelController& controller, std::vector<OverlayEntry>& entries, OverlayId id);

/// Moves the id's dismissal callbacks, in registration order, to the completion queue.
void overlay_run_dismissal(const OverlayHandle& handle, OverlayId id);

/// The entry root's placement in normalised window coordinates, an anchored
/// one leaving `keep_clear` (logical rectangles) uncovered where it can.
Rect overlay_placement_rect(const OverlaySpec& spec, VantrelController& controller,
                            std::span<const LogicalRect> keep_clear = {});

/// Order key of an entry's barrier (+0), root (+1) and content host (+2) at stack position `index`.
inline std::int32_t overlay_order_key(const OverlaySpec& spec, std::size_t index, int layer) {
  return spec.z_base + 10 * static_cast<std::int32_t>(index) + layer;
}

}  // namespace qim::vantrel_overlay::runtime
