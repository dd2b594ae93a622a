#pragma once
// The GPU renderer as the runtime sees it: the services that create renderers
// for windows and prepare each frame's scene from the window's controller.

#include <array>
#include <functional>
#include <memory>

#include "vantrel_renderer/renderer_port/renderer_port.h"

namespace qim::vantrel_renderer {

struct GpuRendererOptions {
  /// The theme's background colour, read once per prepared frame; white when unset.
  std::function<std::array<float, 3>()> background_colour;
};

/// Creates the services; installs the device-state notifier that posts the
/// runtime's GPU-device events for every render context.
std::shared_ptr<vantrel_app::renderer_port::RendererServices> gpu_renderer_services(GpuRendererOptions options = {});

}  // namespace qim::vantrel_renderer
