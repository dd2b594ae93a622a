#pragma once
// The GPU layer the renderer draws through: instance, adapter, device, queue,
// surface and labelled resources. Two backends enter through these classes:
// OpenGL 3.3 core (gl/) and a recording backend for tests (recording/).

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"
#include "gpu/commands.h"
#include "gpu/types.h"

namespace qim::gpu {

/// Base of every labelled GPU object; backends derive to hold their handles.
template <class Descriptor>
class Resource {
 public:
  explicit Resource(Descriptor d) : m_descriptor(std::move(d)) {}
  virtual ~Resource() = default;
  Resource(const Resource&) = delete;
  Resource& operator=(const Resource&) = delete;
  const Descriptor& descriptor() const { return m_descriptor; }
  const std::string& label() const { return m_descriptor.label; }

 private:
  Descriptor m_descriptor;
};

class Buffer : public Resource<BufferDescriptor> {
  using Resource::Resource;
};
class Texture : public Resource<TextureDescriptor> {
  using Resource::Resource;
};
class Sampler : public Resource<SamplerDescriptor> {
  using Resource::Resource;
};
class ShaderModule : public Resource<ShaderModuleDescriptor> {
  using Resource::Resource;
};
class BindGroupLayout : public Resource<BindGroupLayoutDescriptor> {
  using Resource::Resource;
};
class PipelineLayout : public Resource<PipelineLayoutDescriptor> {
  using Resource::Resource;
};
class BindGroup : public Resource<BindGroupDescriptor> {
  using Resource::Resource;
};
class RenderPipeline : public Resource<RenderPipelineDescriptor> {
  using Resource::Resource;
};

class TextureView : public Resource<TextureViewDescriptor> {
 public:
  TextureView(std::shared_ptr<Texture> texture, TextureViewDescriptor d)
      : Resource(std::move(d)), m_texture(std::move(texture)) {}
  const std::shared_ptr<Texture>& texture() const { return m_texture; }
  TextureFormat format() const { return descriptor().format.value_or(m_texture->descriptor().format); }

 private:
  std::shared_ptr<Texture> m_texture;
};

using SubmissionIndex = std::uint64_t;

class Queue {
 public:
  virtual ~Queue() = default;
  virtual void write_buffer(Buffer& buffer, std::uint64_t offset, std::span<const std::uint8_t> data) = 0;
  /// Rows of `bytes_per_row` bytes, top row first, into the region at `origin`.
  virtual void write_texture(Texture& texture, Origin origin, Extent size, std::span<const std::uint8_t> data,
                             std::uint32_t bytes_per_row) = 0;
  virtual SubmissionIndex submit(std::vector<CommandBuffer> buffers) = 0;
};

enum class PollType : std::uint8_t { Poll, Wait };

using DeviceLostCallback = std::function<void(DeviceLostReason, std::string message)>;
using UncapturedErrorHandler = std::function<void(ErrorKind, std::string description)>;

class Device {
 public:
  virtual ~Device() = default;
  virtual const Limits& limits() const = 0;
  virtual Queue& queue() = 0;

  virtual std::shared_ptr<Buffer> create_buffer(const BufferDescriptor& d) = 0;
  virtual std::shared_ptr<Texture> create_texture(const TextureDescriptor& d) = 0;
  virtual std::shared_ptr<TextureView> create_view(const std::shared_ptr<Texture>& t,
                                                   const TextureViewDescriptor& d) = 0;
  virtual std::shared_ptr<Sampler> create_sampler(const SamplerDescriptor& d) = 0;
  /// Compile failures go to the uncaptured-error handler; the module is still returned.
  virtual std::shared_ptr<ShaderModule> create_shader_module(const ShaderModuleDescriptor& d) = 0;
  virtual std::shared_ptr<BindGroupLayout> create_bind_group_layout(const BindGroupLayoutDescriptor& d) = 0;
  virtual std::shared_ptr<PipelineLayout> create_pipeline_layout(const PipelineLayoutDescriptor& d) = 0;
  virtual std::shared_ptr<BindGroup> create_bind_group(const BindGroupDescriptor& d) = 0;
  /// Link failures go to the uncaptured-error handler; the pipeline is still returned.
  virtual std::shared_ptr<RenderPipeline> create_render_pipeline(const RenderPipelineDescriptor& d) = 0;

  /// Waits for `index` (or everything) with PollType::Wait; fails when the device is lost.
  virtual Result<void> poll(PollType type, std::optional<SubmissionIndex> index = std::nullopt) = 0;

  /// RGBA8 bytes of a whole texture, top row first; absent when the backend keeps no pixels.
  virtual std::optional<std::vector<std::uint8_t>> read_texture(Texture& texture) = 0;

  /// On a device made with `prepares_window`, once everything made on it
  /// is released: hands its context, with the programs and textures left on
  /// it, to the next device the process makes, which takes a left program
  /// for the same sources and a left texture for an equal descriptor. The
  /// device itself is then done with. Elsewhere nothing.
  virtual void leave_for_window() {}

  void set_device_lost_callback(DeviceLostCallback cb);
  void set_uncaptured_error_handler(UncapturedErrorHandler h);

  /// Backends call these when the API reports a failure; tests call them to inject
  /// one, since a software renderer never loses its device. The lost callback runs
  /// at most once; errors go to the handler each time (or nowhere without one).
  void report_device_lost(DeviceLostReason reason, std::string message);
  void report_error(ErrorKind kind, std::string description);

 private:
  std::mutex m_callback_mutex;
  DeviceLostCallback m_lost;
  UncapturedErrorHandler m_error;
  bool m_lost_reported = false;
};

/// What a surface is made from: the window system's handle, only on the thread
/// that owns the window. The platform layer implements this for its windows.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  /// Client area in physical pixels (may be 0 × 0 while minimised).
  virtual Extent client_size() const = 0;
  /// The SDL window (SDL_Window*) when called on the window's thread; absent elsewhere.
  virtual std::optional<void*> native_handle() const = 0;
  /// What the window should show until the first frame reaches it (sRGB bytes).
  virtual std::optional<std::array<std::uint8_t, 3>> background() const { return std::nullopt; }
};

struct SurfaceTexture {
  AcquireStatus status = AcquireStatus::Lost;
  std::shared_ptr<Texture> texture;  // set for Success and Suboptimal
};

class Surface {
 public:
  virtual ~Surface() = default;
  virtual void configure(Device& device, const SurfaceConfiguration& config) = 0;
  virtual SurfaceTexture acquire() = 0;
  virtual void present() = 0;
  /// Presents a frame that differs from the one presented before only inside
  /// `changed` (pixel areas, origin top left); the surface may then copy and
  /// show only those. Surfaces that cannot, present the whole frame.
  virtual void present_changed(std::span<const PixelArea> changed) {
    (void)changed;
    present();
  }
  /// Presents a frame that is the one presented before with the pixels of
  /// `move.from` moved (a scroll) and then `changed` drawn again. Surfaces
  /// that cannot move the pixels they show present where they land as changed.
  virtual void present_moved(const PixelMove& move, std::span<const PixelArea> changed) {
    std::vector<PixelArea> all(changed.begin(), changed.end());
    all.push_back(move.to());
    present_changed(all);
  }
  /// Drops an acquired texture without showing it.
  virtual void discard() = 0;
  /// Whether a texture acquired again still holds what was last drawn into
  /// it, so a frame may redraw only what changed.
  virtual bool preserves_contents() const { return false; }
  /// Where frames are shown from a texture of the surface's own that is
  /// still `current`: makes `next` (made like it) the texture presented and
  /// acquired from now on, and gives `current` back. A frame can then be
  /// built in `next` from the pixels of the last one without copying any
  /// pixel twice. Null, with nothing changed, where the surface cannot.
  virtual std::shared_ptr<Texture> exchange_texture(const Texture& current, std::shared_ptr<Texture> next) {
    (void)current;
    (void)next;
    return nullptr;
  }
  /// Pixels this surface has sent to the window since it was made, and the
  /// window's pixels summed over the same presents: how much of each frame
  /// a present had to carry. Zeros where the surface does not count.
  struct PresentTotals {
    std::uint64_t presented_pixels = 0, window_pixels = 0;
  };
  virtual PresentTotals present_totals() const { return {}; }
};

class Adapter {
 public:
  virtual ~Adapter() = default;
  virtual AdapterInfo info() const = 0;
  virtual Limits limits() const = 0;
  virtual SurfaceCapabilities capabilities(const Surface& surface) const = 0;
  /// Fails when the adapter cannot meet the required limits (each named in the cause).
  virtual Result<std::shared_ptr<Device>> request_device(const DeviceDescriptor& d) = 0;
};

struct AdapterOptions {
  PowerPreference power_preference = PowerPreference::HighPerformance;
  bool force_fallback_adapter = false;
  const Surface* compatible_surface = nullptr;
};

class Instance {
 public:
  virtual ~Instance() = default;
  virtual BackendSet backends() const = 0;
  /// Fails with the backend's reason (handle unavailable, no backend could create one).
  virtual Result<std::shared_ptr<Surface>> create_surface(const NativeWindow& window) = 0;
  /// A surface with no window: frames stay in their off-screen texture (tests, screenshots).
  virtual Result<std::shared_ptr<Surface>> create_headless_surface() = 0;
  /// Null when no enabled backend offers an adapter.
  virtual std::shared_ptr<Adapter> request_adapter(const AdapterOptions& options) = 0;
};

struct InstanceDescriptor {
  BackendSet backends = BackendSet::all();
  /// Where linked shader programs are kept between runs; empty: compiled every time.
  std::filesystem::path program_cache_dir;
};

/// The instance of the real backends on this platform (OpenGL only); other
/// backends in the set are simply absent and offer no adapter.
std::shared_ptr<Instance> create_instance(const InstanceDescriptor& d);

/// Applies the layer's own environment override: QIM_GPU_LAYER_BACKEND, a
/// comma-separated list of "vulkan", "dx12", "metal", "gl" (any case), replaces
/// the backend set when set and it names at least one backend.
InstanceDescriptor apply_environment_overrides(InstanceDescriptor d);

}  // namespace qim::gpu
