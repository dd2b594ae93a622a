#pragma once
// The OpenGL 3.3 core backend: Mesa through EGL without a window system
// (surfaceless, or the first EGL device). Frames are drawn into an off-screen
// texture; presenting copies that frame into the SDL window when there is one.

#include <memory>

#include "gpu/gpu.h"

namespace qim::gpu::gl {

/// The OpenGL instance; its adapter is absent when EGL or a 3.3 core context is not available.
std::shared_ptr<Instance> create_instance();

}  // namespace qim::gpu::gl
