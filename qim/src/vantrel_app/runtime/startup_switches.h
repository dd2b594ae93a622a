#pragma once
// The two switches read once at start-up, before any window or GPU object exists.

#include <cstdint>
#include <cstdio>

namespace qim::vantrel_app::runtime {

enum class WindowFrameMode : std::uint8_t {
  System = 0,     // the system's title bar and borders
  Frameless = 1,  // the application draws its own frame
};

/// The GPU layer's own backend-selection variable.
inline constexpr const char* kGpuBackendVariable = "QIM_GPU_LAYER_BACKEND";

/// QIM_FORCE_GL: when the GPU layer's backend variable is absent and the switch
/// is exactly "1" or "true" in any case, sets that variable to "gl" and writes
/// a notice to `notices`. Gives whether it forced anything.
bool apply_force_gl(std::FILE* notices);

/// QIM_WINDOW_FRAME: "system" or "frameless" in any case, untrimmed; anything
/// else is reported on `warnings` and gives Frameless.
WindowFrameMode window_frame_mode_from_env(std::FILE* warnings);

}  // namespace qim::vantrel_app::runtime
