#pragma once
// The OpenGL 3.3 core backend: Mesa through EGL. Frames are drawn into an
// off-screen texture. Without a window the context is surfaceless (or on the
// first EGL device) and frames are read back; with a window the context draws
// through an EGL surface on the window's X11 display, and presenting copies the
// frame on the GPU into the window and swaps, on whichever thread renders.

#include <filesystem>
#include <memory>

#include "gpu/gpu.h"

namespace qim::gpu::gl {

/// The OpenGL instance; its adapter is absent when EGL or a 3.3 core context is
/// not available. Devices keep linked programs in `program_cache_dir` when given.
std::shared_ptr<Instance> create_instance(std::filesystem::path program_cache_dir = {});

}  // namespace qim::gpu::gl
