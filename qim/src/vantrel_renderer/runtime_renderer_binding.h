#pragma once
// Binding a renderer to a window's surface and switching it between
// renderable and not: the three surface commands the render executor sends.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include <tl/expected.hpp>

#include "gpu/gpu.h"

namespace qim::vantrel_renderer {

struct Renderer;

/// Shared with other threads, which raise the surface generation when the
/// window's surface changes; the renderer only compares it.
struct BindingState {
  std::atomic<std::uint64_t> surface_generation{0};
};

struct SurfaceBinding {
  std::shared_ptr<gpu::Surface> surface;
  std::shared_ptr<gpu::NativeWindow> window;
  /// The renderer this binding was made for (identity only).
  const Renderer* renderer = nullptr;
  std::shared_ptr<BindingState> state;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct AttachSurface {
  std::uint64_t window_id = 0;
  SurfaceBinding binding;
};
struct DetachSurface {};
struct SetRenderable {
  bool renderable = true;
};
using SurfaceCommand = std::variant<AttachSurface, DetachSurface, SetRenderable>;

tl::expected<void, std::string> renderer_apply_surface_command(Renderer& renderer, SurfaceCommand command);
/// Drops the surface, its window and the binding state.
void renderer_detach_surface(Renderer& renderer);

}  // namespace qim::vantrel_renderer
