#pragma once
// Icons prepared ahead of the first frame: the run function queues them and
// the runtime's prewarm worker drains the queue at the window's scale factor,
// rasterising each into its icon's cache.

#include <cstdint>

#include "base/error.h"
#include "vantrel_icon/icon_source.h"

namespace qim::vantrel_icon {

/// Queues `icon` at the logical size 24 x 24; does not wake the worker.
void icon_prewarm_enqueue(const IconSource& icon);

/// Drops every queued request; a drain under way ends after the icon it is
/// preparing.
void icon_prewarm_clear();

/// Device pixels of a logical side at a scale: max(round(max(logical, 0) * s), 1).
std::uint32_t icon_prewarm_pixels(float logical, float scale_factor);

/// The worker's drain step, also callable directly: prepares queued requests
/// front to back at `scale_factor` until the queue is empty or one fails
/// (then the rest stay queued). `pause_ms` paces the requests.
Result<void> icon_prewarm_drain(float scale_factor, unsigned pause_ms = 8);

}  // namespace qim::vantrel_icon
