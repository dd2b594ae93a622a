#pragma once
// Time: deadlines, animation steps, redraw requests and the full repaint.

#include <optional>

#include "vantrel_controller/activity.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_controller {

/// One frame at 60 Hz: a deadline within this of now is served by this frame.
inline constexpr std::chrono::nanoseconds kFrameHorizon{16'666'666};

/// Repaints every widget whose deadline falls within one frame of now; all when none does.
void controller_tick(VantrelController& c, Instant now);
/// When this entry next needs a frame; none while it animates and is shown.
std::optional<Instant> controller_entry_deadline(const VantrelController& c, const MountedWidget& entry);
std::optional<Instant> controller_focus_deadline(VantrelController& c);
bool controller_has_animation(VantrelController& c);
/// Steps every due widget; true when at least one was due.
bool controller_advance_animations(VantrelController& c, Instant now);
/// Collects redraw requests; true when any widget asked.
bool controller_refresh_dirty(VantrelController& c);
/// Asks every widget whether routed input started an animation; true keeps frames coming.
bool controller_take_animation_requests(VantrelController& c);
/// Counts a full-scene request in the activity record (metrics only); marks nothing.
void controller_note_request(VantrelController& c, FullSceneReason reason);
void controller_repaint_all(VantrelController& c, FullSceneReason reason);

}  // namespace qim::vantrel_controller
