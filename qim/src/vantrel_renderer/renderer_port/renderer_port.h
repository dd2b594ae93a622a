#pragma once
// What the runtime asks of the GPU renderer. The renderer implements these
// interfaces; the runtime's render dispatch only drives them, so it can be
// tested with a scripted renderer and swapped without touching the loop.
//
// Sections: device health, frame data, surface messages, frame reports,
// the renderer of one window, the services that create renderers.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include <tl/expected.hpp>

#include "base/error.h"

namespace qim::platform {
class Window;
}
namespace qim::vantrel_controller {
class VantrelController;
}

namespace qim::vantrel_app::renderer_port {

using Clock = std::chrono::steady_clock;
using Instant = Clock::time_point;

// --- Device health ---------------------------------------------------------

struct DeviceLossReport {
  std::string text;
  bool recoverable = true;
};

/// Shared between the GPU layer (which records a loss from any thread) and the
/// render dispatch (which reads it before frames and recoveries).
class DeviceHealth {
 public:
  /// None while the device is healthy.
  std::optional<DeviceLossReport> lost_reason() const;
  /// Keeps the first loss; later ones are ignored.
  void record_loss(DeviceLossReport report);

 private:
  mutable std::mutex m_mutex;
  std::optional<DeviceLossReport> m_loss;
};

/// Renderer-owned GPU instance data, opaque to the runtime.
class GpuInstance {
 public:
  virtual ~GpuInstance() = default;
};

/// What one render dispatch keeps of the GPU: created once per dispatch and
/// once per full recovery.
struct GpuContext {
  std::shared_ptr<GpuInstance> instance;
  std::shared_ptr<DeviceHealth> health;
  /// The texture-registry handle, installed as the thread's frame context and
  /// named by GPU device events.
  std::uint64_t texture_registry = 0;
};

// --- Frame data ------------------------------------------------------------

/// The current viewport generation, shared with the renderer, which draws a
/// frame only when the frame's viewport generation still matches.
using ViewportCell = std::shared_ptr<std::atomic<std::uint64_t>>;

/// Renderer-owned cache of the last prepared scene, kept between frames.
class SceneCache {
 public:
  virtual ~SceneCache() = default;
};

/// Renderer-owned render items of one prepared frame; shared between the UI
/// thread's prepared frame and the job handed to a render worker.
class PreparedScene {
 public:
  virtual ~PreparedScene() = default;
};

/// Where a frame's scene comes from: the window's widget controller.
class FrameSceneSource {
 public:
  virtual ~FrameSceneSource() = default;
  virtual std::uint64_t controller_instance() const = 0;
  virtual std::uint64_t scene_generation() const = 0;
  /// The controller itself, for the renderer's scene build; null in tests.
  virtual vantrel_controller::VantrelController* controller() = 0;
};

struct PreparedFrame {
  std::shared_ptr<const PreparedScene> scene;
  Instant instant{};
  std::uint64_t controller_instance = 0;
  std::uint64_t scene_generation = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  float scale = 1.0f;
};

/// Everything one frame is rendered from.
struct RenderInput {
  PreparedFrame frame;
  std::uint64_t settle_counter = 0;
  std::uint64_t view_rebuild_counter = 0;
  bool interactive_move = false;
  std::uint64_t surface_generation = 0;
  std::uint64_t viewport_generation = 0;
  std::uint64_t frame_sequence = 0;
};

// --- Surface messages ------------------------------------------------------

/// A window surface made for one GPU context; renderer-owned.
class RenderSurface {
 public:
  virtual ~RenderSurface() = default;
};

struct AttachSurface {
  std::uint64_t surface_generation = 0;
  std::unique_ptr<RenderSurface> surface;
};
struct ReleaseSurface {};
using SurfaceMessage = std::variant<AttachSurface, ReleaseSurface>;

// --- Frame reports ---------------------------------------------------------

enum class FrameOutcome : std::uint8_t {
  Presented = 0,
  PresentedSuboptimal = 1,
  NeedsReconfigure = 2,
  RendererLost = 3,
  Skipped = 4,
};

struct FrameId {
  std::uint64_t surface_generation = 0;
  std::uint64_t viewport_generation = 0;
  std::uint64_t frame_sequence = 0;
  bool operator==(const FrameId&) const = default;
};

enum class SurfaceState : std::uint8_t { Shown = 0, NotShown = 1, Absent = 2 };

struct SurfaceStateReport {
  FrameId frame;
  std::uint64_t controller_instance = 0;
  std::uint64_t scene_generation = 0;
  SurfaceState state = SurfaceState::Absent;
};

/// Renderer statistics of one frame; kept by the runtime for diagnostics only.
struct FrameStatistics {
  std::uint64_t draw_calls = 0;
  std::uint64_t uploaded_bytes = 0;
  /// Pixels the window's presents carried so far, and the window's own
  /// pixels summed over them (zeros where the renderer does not count).
  std::uint64_t presented_pixels = 0, window_pixels = 0;
};

struct FrameReport {
  std::optional<FrameId> submitted;
  std::optional<FrameId> shown;
  FrameStatistics statistics;
  SurfaceStateReport surface_state;
  /// Set when the renderer needs the UI thread to act on its surface before
  /// it renders again; the worker pauses until the UI thread consumes it.
  bool surface_progress = false;
  std::uint64_t batch_count = 0;
  FrameOutcome outcome = FrameOutcome::Presented;
};

// --- The renderer of one window -------------------------------------------

class Renderer {
 public:
  /// Tears the renderer down (its GPU objects and caches).
  virtual ~Renderer() = default;
  /// Draws only when it has a surface for the input's surface generation and
  /// the input's viewport generation is still current; otherwise the report
  /// says it was not drawn. An error counts as a lost renderer.
  virtual tl::expected<FrameReport, std::string> render_frame(const RenderInput& input) = 0;
  virtual tl::expected<void, std::string> apply_surface_message(SurfaceMessage message) = 0;
  /// Whether this renderer samples shared textures, and the shared-texture
  /// generation it last drew with.
  virtual bool uses_shared_textures() const { return false; }
  virtual std::uint64_t shared_texture_generation() const { return 0; }
};

// --- Services that create renderers ---------------------------------------

class RendererServices {
 public:
  virtual ~RendererServices() = default;

  /// The application, once at start-up before its window exists: begins the
  /// GPU work that needs no window (loading the driver, compiling programs)
  /// beside the rest of the start-up. Does nothing unless overridden.
  virtual void warm_up() {}
  /// Never fails.
  virtual GpuContext gpu_instance_create() = 0;
  /// On the window's thread. Fails with "failed to create render surface".
  virtual Result<std::unique_ptr<RenderSurface>> render_surface_create(platform::Window& window,
                                                                       const GpuContext& context) = 0;
  /// Requests an adapter and a "qim device" and builds the renderer around
  /// it; blocks. Called on the UI thread (inline) or a render worker.
  virtual Result<std::unique_ptr<Renderer>> render_context_create(std::unique_ptr<RenderSurface> surface,
                                                                  std::uint64_t surface_generation,
                                                                  ViewportCell viewport,
                                                                  const GpuContext& context) = 0;
  /// UI thread: brings the controller's layout up to date and builds (or
  /// reuses) its scene for a frame at `instant`.
  virtual PreparedFrame frame_prepare_scene(std::unique_ptr<SceneCache>& cache, FrameSceneSource& source,
                                            Instant instant) = 0;
  /// The process-wide shared-texture registry's current generation.
  virtual std::uint64_t shared_texture_registry_generation() const { return 0; }
};

// --- Frame context and diagnostics ----------------------------------------

/// The thread's frame context: the texture-registry handle the renderer uses
/// while it prepares resources for a frame.
struct FrameContext {
  bool set = false;
  std::uint64_t texture_registry = 0;
};
FrameContext current_frame_context();

/// Installs a frame context for a scope and puts the previous one back.
class ScopedFrameContext {
 public:
  explicit ScopedFrameContext(std::uint64_t texture_registry);
  ~ScopedFrameContext();
  ScopedFrameContext(const ScopedFrameContext&) = delete;
  ScopedFrameContext& operator=(const ScopedFrameContext&) = delete;

 private:
  FrameContext m_previous;
};

/// QIM_ENABLE_METRICS, read once: "1", "on", "yes" or "true", trimmed, any case.
bool metrics_enabled();
/// The parsing rule of metrics_enabled, for tests.
bool metrics_switch_value(const char* value);

/// The error's text followed by its causes, joined by ": ".
std::string error_chain_text(const Error& error);

}  // namespace qim::vantrel_app::renderer_port
