#pragma once
// The three settings a render dispatch fixes when it is created: where frames
// are rendered, an optional frame-rate cap, and the display's frame interval.
// The environment is read afresh for every dispatch.

#include <chrono>
#include <cstdint>
#include <string>

#include "base/error.h"

namespace qim::platform {
class Window;
}

namespace qim::vantrel_app::runtime::render_dispatch {

using Nanos = std::chrono::nanoseconds;

enum class RenderExecutorKind : std::uint8_t {
  Inline = 0,    // the UI thread renders each frame itself
  Threaded = 1,  // a render worker owned by the dispatch renders
};

struct ExecutorSelection {
  RenderExecutorKind kind = RenderExecutorKind::Threaded;
  /// "runtime" when QIM_RENDER_EXECUTOR chose it, "build" for the default.
  std::string source;
};

inline constexpr const char* kExecutorBuildAnnouncement = "QIM_RENDER_EXECUTOR_BUILD=threaded";
/// Used when the display cannot tell its refresh rate: one frame at 120 Hz.
inline constexpr Nanos kFallbackDisplayInterval{8'333'333};

/// QIM_RENDER_EXECUTOR: unset gives Threaded from the build; exactly "inline"
/// or "threaded" otherwise; anything else is an error naming the value.
Result<ExecutorSelection> render_executor_kind_from_env();

/// The refresh interval of the window's display, rounded to the nanosecond;
/// the fallback interval when the system cannot tell or reports 0 Hz.
Nanos display_frame_interval(const platform::Window& window);
/// The same rule from a refresh rate in millihertz.
Nanos display_interval_from_millihertz(std::uint32_t millihertz);

/// QIM_MAX_FPS: 0 for no cap ("display" or unset), else the frame period.
Result<Nanos> max_fps_interval_from_env();

/// Raises intervals of at most 100 us to exactly 100 us.
Nanos frame_interval_floor(Nanos interval);

/// Takes the next process-wide dispatch serial (0 first).
std::uint64_t take_render_dispatch_serial();

/// The selection record's message ("QIM_RENDER_EXECUTOR_BUILD=threaded; ...").
std::string executor_selection_message(const ExecutorSelection& selection, std::uint64_t serial);

/// The diagnostic display-target record's message.
std::string display_target_message(const platform::Window& window);

}  // namespace qim::vantrel_app::runtime::render_dispatch
