#pragma once
// The GPU instance, the render surface of a window and the render context
// built from them: adapter, device, surface configuration, device callbacks
// and the renderer.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "gpu/gpu.h"
#include "vantrel_renderer/interop/device_health.h"
#include "vantrel_renderer/runtime_renderer_binding.h"

namespace qim::vantrel_renderer {

struct Renderer;

/// The backends QIM_GPU_BACKEND asks for ("dx12", "vulkan", "default", any
/// case); anything else warns and gives all. Absent (unset or not valid
/// UTF-8) gives all without a warning.
gpu::BackendSet backend_set_from_setting(std::optional<std::string_view> value);

/// Reads QIM_GPU_BACKEND, then lets the GPU layer's own variable override it.
std::shared_ptr<gpu::Instance> gpu_instance_create();

struct RenderSurface {
  std::shared_ptr<gpu::Instance> instance;
  std::shared_ptr<gpu::Surface> surface;
  std::shared_ptr<gpu::NativeWindow> window;  // kept alive as long as the surface
  std::uint32_t width = 1;
  std::uint32_t height = 1;
};

/// Must run on the window's thread; elsewhere the handle is unavailable and
/// this fails with "failed to create render surface".
Result<RenderSurface> render_surface_create(std::shared_ptr<gpu::Instance> instance,
                                            std::shared_ptr<gpu::NativeWindow> window);

struct SurfaceFormatChoice {
  gpu::TextureFormat format;
  std::vector<gpu::TextureFormat> view_formats;
};

/// The first sRGB format, else the first plain 8-bit RGBA/BGRA with its sRGB twin as view format.
std::optional<SurfaceFormatChoice> choose_surface_format(const std::vector<gpu::TextureFormat>& formats);
/// Mailbox, FifoRelaxed, Fifo, Immediate, else the first; Fifo when the list is empty.
gpu::PresentMode choose_present_mode(const std::vector<gpu::PresentMode>& modes);
/// Opaque, Inherit, Auto, PostMultiplied, PreMultiplied, else the first; Opaque when empty.
gpu::AlphaMode choose_alpha_mode(const std::vector<gpu::AlphaMode>& modes);

/// What the render executor hands over with the surface.
struct RenderContextServices {
  std::shared_ptr<interop::DeviceHealth> health;
  std::uint64_t context_id = 0;
  /// The window the renderer starts bound to, and its shared binding state
  /// (a fresh one at generation 0 when absent).
  std::uint64_t window_id = 0;
  std::shared_ptr<BindingState> binding_state;
  /// Called before the adapter is asked for: a device prepared ahead of the
  /// window is waited for here, so that the window's device can take it.
  std::function<void()> before_adapter;
};

struct RenderContext {
  std::unique_ptr<Renderer> renderer;
  std::shared_ptr<gpu::Surface> surface;
  std::shared_ptr<gpu::NativeWindow> window;
};

Result<RenderContext> render_context_create(const RenderSurface& surface, const RenderContextServices& services);

}  // namespace qim::vantrel_renderer
