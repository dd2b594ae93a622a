#pragma once
// A backend that keeps no pixels and logs what was asked of it: creations,
// writes, binds and draws. Renderer tests read the journal to check batching,
// uploads and plans through the same door the OpenGL backend uses.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gpu/gpu.h"

namespace qim::gpu::recording {

enum class CallKind : std::uint8_t {
  CreateBuffer,
  CreateTexture,
  CreateView,
  CreateSampler,
  CreateShaderModule,
  CreateBindGroupLayout,
  CreatePipelineLayout,
  CreateBindGroup,
  CreateRenderPipeline,
  WriteBuffer,
  WriteTexture,
  Submit,
  Poll,
  Configure,
  Acquire,
  Present,
  Discard,
  BeginRenderPass,
  EndRenderPass,
  SetPipeline,
  SetBindGroup,
  SetVertexBuffer,
  SetIndexBuffer,
  SetScissor,
  Draw,
  DrawIndexed,
  CopyTexture,
  /// A surface moved pixels it shows (amount: the pixels moved).
  PresentMove,
};

struct RecordedCall {
  CallKind kind;
  /// The label of the object created, written, bound or drawn with (the pipeline for draws).
  std::string label;
  /// Bytes written, the vertex/index count of a draw, or the pixels a render
  /// pass may touch or a present shows.
  std::uint64_t amount = 0;
  /// Instance count of a draw, dynamic offset of a bind, offset of a write.
  std::uint64_t detail = 0;
};

/// Thread-safe log of calls, shared by every object of one recording instance.
class Journal {
 public:
  void record(RecordedCall call);
  std::vector<RecordedCall> calls() const;
  std::size_t count(CallKind kind) const;
  std::size_t count(CallKind kind, std::string_view label) const;
  /// Sum of `amount` over calls of a kind (bytes written, vertices drawn).
  std::uint64_t total(CallKind kind) const;
  void clear();

 private:
  mutable std::mutex m_mutex;
  std::vector<RecordedCall> m_calls;
};

struct Options {
  bool has_adapter = true;
  AdapterInfo info{Backend::Gl, "recording adapter", "recording", "", DeviceType::Cpu};
  Limits limits;
  SurfaceCapabilities capabilities{{TextureFormat::Bgra8UnormSrgb, TextureFormat::Bgra8Unorm},
                                   {PresentMode::Fifo},
                                   {AlphaMode::Opaque},
                                   usage::kRenderAttachment | usage::kCopyDst};
  /// Makes request_device fail, as a device that cannot meet the limits does.
  bool fail_device_request = false;
  /// Surfaces keep their frame between presents and can exchange textures,
  /// as a window surface of the OpenGL backend does.
  bool keeps_frames = false;
  /// Surfaces move the pixels they show themselves (a scroll), as the OpenGL
  /// backend's window surface does when it writes changed areas into the window.
  bool moves_shown = false;
};

/// A surface whose acquire outcomes a test scripts; unscripted acquires succeed.
class RecordingSurface final : public Surface {
 public:
  explicit RecordingSurface(std::shared_ptr<Journal> journal, bool keeps_frames = false, bool moves_shown = false)
      : m_journal(std::move(journal)), m_keeps_frames(keeps_frames), m_moves_shown(moves_shown) {}
  void script_acquire(std::vector<AcquireStatus> outcomes);
  void configure(Device& device, const SurfaceConfiguration& config) override;
  SurfaceTexture acquire() override;
  void present() override;
  void present_changed(std::span<const PixelArea> changed) override;
  void present_moved(const PixelMove& move, std::span<const PixelArea> changed) override;
  void discard() override;
  bool preserves_contents() const override { return m_keeps_frames; }
  std::shared_ptr<Texture> exchange_texture(const Texture& current, std::shared_ptr<Texture> next) override;
  std::optional<SurfaceConfiguration> configuration() const;

 private:
  std::shared_ptr<Journal> m_journal;
  const bool m_keeps_frames;
  const bool m_moves_shown;
  mutable std::mutex m_mutex;
  std::deque<AcquireStatus> m_script;
  std::optional<SurfaceConfiguration> m_config;
  std::shared_ptr<Texture> m_texture;
};

class RecordingInstance final : public Instance {
 public:
  explicit RecordingInstance(Options options);
  BackendSet backends() const override { return BackendSet::only(m_options.info.backend); }
  Result<std::shared_ptr<Surface>> create_surface(const NativeWindow& window) override;
  Result<std::shared_ptr<Surface>> create_headless_surface() override;
  std::shared_ptr<Adapter> request_adapter(const AdapterOptions& options) override;
  const std::shared_ptr<Journal>& journal() const { return m_journal; }

 private:
  Options m_options;
  std::shared_ptr<Journal> m_journal;
};

/// A recording device on its own, for tests that need no instance or surface.
std::shared_ptr<Device> create_device(std::shared_ptr<Journal> journal, Limits limits = {});

}  // namespace qim::gpu::recording
