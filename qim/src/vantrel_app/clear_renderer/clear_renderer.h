#pragma once
// A renderer that draws a window's background colour and nothing else. It
// lets the runtime open, pace and recover real windows through the GPU layer
// before the scene renderer is plugged in, and it is what window tests
// compare pixels against.

#include <array>
#include <memory>

#include "vantrel_renderer/renderer_port/renderer_port.h"

namespace qim::vantrel_app::clear_renderer {

/// Clears every frame to `colour` (linear RGBA, 0..1) and presents it.
std::shared_ptr<renderer_port::RendererServices> make_clear_renderer(std::array<double, 4> colour);

}  // namespace qim::vantrel_app::clear_renderer
