/*
 * Implements the GPU interfaces without drawing: calls on the queue, device and surface become
 * entries in a journal, and resources are plain objects that hold only their descriptors. An
 * instance creates one journal and hands it to its surfaces and adapters, and an adapter hands it
 * on to its devices, so one log shows their calls in the order they were recorded. Commands inside
 * a command buffer reach the log only when the buffer is submitted. The instance's options decide
 * which requests fail and what a surface claims to support.
 */
#include "gpu/recording/recording_backend.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <variant>

namespace qim::gpu::recording {

void Journal::record(RecordedCall call) {
  std::lock_guard lock(m_mutex);
  m_calls.push_back(std::move(call));
}

// Returns a copy made under the lock, so a test can walk it while other threads go on recording.
std::vector<RecordedCall> Journal::calls() const {
  std::lock_guard lock(m_mutex);
  return m_calls;
}

std::size_t Journal::count(CallKind kind) const {
  std::lock_guard lock(m_mutex);
  return static_cast<std::size_t>(
      std::count_if(m_calls.begin(), m_calls.end(), [&](const RecordedCall& c) { return c.kind == kind; }));
}

// The label must match exactly, including case. Draws carry the label of their pipeline, so this
// can count the draws made with one pipeline.
std::size_t Journal::count(CallKind kind, std::string_view label) const {
  std::lock_guard lock(m_mutex);
  return static_cast<std::size_t>(std::count_if(m_calls.begin(), m_calls.end(), [&](const RecordedCall& c) {
    return c.kind == kind && c.label == label;
  }));
}

// What is summed depends on the kind: two WriteBuffer calls of 64 and 256 bytes give 320, while
// Draw calls add up vertices without multiplying by instances.
std::uint64_t Journal::total(CallKind kind) const {
  std::lock_guard lock(m_mutex);
  std::uint64_t sum = 0;
  for (const auto& c : m_calls)
    if (c.kind == kind) sum += c.amount;
  return sum;
}

void Journal::clear() {
  std::lock_guard lock(m_mutex);
  m_calls.clear();
}

namespace {

// A null resource is logged with an empty label instead of being dereferenced.
template <class T>
std::string label_of(const std::shared_ptr<T>& p) {
  return p ? p->label() : std::string{};
}

class RecordingQueue final : public Queue {
 public:
  explicit RecordingQueue(std::shared_ptr<Journal> journal) : m_journal(std::move(journal)) {}

  void write_buffer(Buffer& buffer, std::uint64_t offset, std::span<const std::uint8_t> data) override {
    m_journal->record({CallKind::WriteBuffer, buffer.label(), data.size(), offset});
  }
  // The amount is the size of the span passed in, so any row padding counts too. The region and
  // the row length are not logged.
  void write_texture(Texture& texture, Origin origin, Extent size, std::span<const std::uint8_t> data,
                     std::uint32_t) override {
    (void)origin;
    (void)size;
    m_journal->record({CallKind::WriteTexture, texture.label(), data.size(), 0});
  }
  // Writes a Submit entry with the number of commands, then the entries of those commands in
  // order, buffer by buffer. An empty list logs nothing but still uses up an index.
  SubmissionIndex submit(std::vector<CommandBuffer> buffers) override {
    for (const auto& cb : buffers) {
      m_journal->record({CallKind::Submit, cb.label, cb.commands.size(), 0});
      // Declared per command buffer, so a pipeline set in one buffer does not label draws in the
      // next. A draw before any SetPipeline gets an empty label.
      std::string pipeline;
      for (const auto& cmd : cb.commands) {
        // The branches are chosen at compile time by command type. There is no final else, so a
        // command type without a branch would be passed over without an entry.
        std::visit(
            [&](const auto& c) {
              using C = std::decay_t<decltype(c)>;
              if constexpr (std::is_same_v<C, BeginRenderPass>) {
                // Pixels the pass may touch: its area if it has one, else the whole target, else
                // 0. A 100 × 50 area on an 800 × 600 target logs 5000, not 480000. One factor is
                // widened to 64 bits first, so the product cannot wrap at 32 bits.
                std::uint64_t pixels = 0;
                if (c.area) pixels = std::uint64_t{c.area->width} * c.area->height;
                else if (c.target && c.target->texture())
                  pixels = std::uint64_t{c.target->texture()->descriptor().size.width} *
                           c.target->texture()->descriptor().size.height;
                m_journal->record({CallKind::BeginRenderPass, c.label, pixels, c.clear ? 1u : 0u});
              } else if constexpr (std::is_same_v<C, EndRenderPass>) {
                m_journal->record({CallKind::EndRenderPass, {}, 0, 0});
              } else if constexpr (std::is_same_v<C, SetPipeline>) {
                pipeline = label_of(c.pipeline);
                m_journal->record({CallKind::SetPipeline, pipeline, 0, 0});
              } else if constexpr (std::is_same_v<C, SetBindGroup>) {
                // For a bind the amount holds the group index, so total() over this kind has no
                // useful meaning. A missing dynamic offset is logged as 0 and looks the same as an
                // offset of 0.
                m_journal->record({CallKind::SetBindGroup, label_of(c.group), c.index, c.dynamic_offset.value_or(0)});
              } else if constexpr (std::is_same_v<C, SetVertexBuffer>) {
                m_journal->record({CallKind::SetVertexBuffer, label_of(c.buffer), 0, c.offset});
              } else if constexpr (std::is_same_v<C, SetIndexBuffer>) {
                m_journal->record({CallKind::SetIndexBuffer, label_of(c.buffer), 0, c.offset});
              } else if constexpr (std::is_same_v<C, SetScissor>) {
                m_journal->record({CallKind::SetScissor, {}, std::uint64_t{c.width} * c.height, 0});
              } else if constexpr (std::is_same_v<C, Draw>) {
                m_journal->record({CallKind::Draw, pipeline, c.vertex_count, c.instance_count});
              } else if constexpr (std::is_same_v<C, DrawIndexed>) {
                m_journal->record({CallKind::DrawIndexed, pipeline, c.index_count, c.instance_count});
              } else if constexpr (std::is_same_v<C, CopyTextureToTexture>) {
                m_journal->record({CallKind::CopyTexture, label_of(c.destination),
                                   std::uint64_t{c.size.width} * c.size.height, 0});
              }
            },
            cmd);
      }
    }
    // Incremented before it is returned, so the first submission has index 1.
    return ++m_index;
  }

 private:
  std::shared_ptr<Journal> m_journal;
  SubmissionIndex m_index = 0;
};

class RecordingDevice final : public Device {
 public:
  RecordingDevice(std::shared_ptr<Journal> journal, Limits limits)
      : m_journal(std::move(journal)), m_limits(limits), m_queue(m_journal) {}

  const Limits& limits() const override { return m_limits; }
  Queue& queue() override { return m_queue; }

  std::shared_ptr<Buffer> create_buffer(const BufferDescriptor& d) override {
    m_journal->record({CallKind::CreateBuffer, d.label, d.size, d.usage});
    return std::make_shared<Buffer>(d);
  }
  std::shared_ptr<Texture> create_texture(const TextureDescriptor& d) override {
    // The amount is the pixel count of the size, not bytes; the format plays no part in it.
    m_journal->record({CallKind::CreateTexture, d.label, std::uint64_t{d.size.width} * d.size.height, d.usage});
    return std::make_shared<Texture>(d);
  }
  // Logged under the texture's label, not the view's. The texture must not be null, as its label
  // is read here.
  std::shared_ptr<TextureView> create_view(const std::shared_ptr<Texture>& t,
                                           const TextureViewDescriptor& d) override {
    m_journal->record({CallKind::CreateView, t->label(), 0, 0});
    return std::make_shared<TextureView>(t, d);
  }
  std::shared_ptr<Sampler> create_sampler(const SamplerDescriptor& d) override {
    m_journal->record({CallKind::CreateSampler, d.label, 0, 0});
    return std::make_shared<Sampler>(d);
  }
  // The source is not compiled, only its length is logged, so no error reaches the
  // uncaptured-error handler from here.
  std::shared_ptr<ShaderModule> create_shader_module(const ShaderModuleDescriptor& d) override {
    m_journal->record({CallKind::CreateShaderModule, d.label, d.source.size(), 0});
    return std::make_shared<ShaderModule>(d);
  }
  std::shared_ptr<BindGroupLayout> create_bind_group_layout(const BindGroupLayoutDescriptor& d) override {
    m_journal->record({CallKind::CreateBindGroupLayout, d.label, d.entries.size(), 0});
    return std::make_shared<BindGroupLayout>(d);
  }
  std::shared_ptr<PipelineLayout> create_pipeline_layout(const PipelineLayoutDescriptor& d) override {
    m_journal->record({CallKind::CreatePipelineLayout, d.label, d.groups.size(), 0});
    return std::make_shared<PipelineLayout>(d);
  }
  std::shared_ptr<BindGroup> create_bind_group(const BindGroupDescriptor& d) override {
    m_journal->record({CallKind::CreateBindGroup, d.label, d.entries.size(), 0});
    return std::make_shared<BindGroup>(d);
  }
  std::shared_ptr<RenderPipeline> create_render_pipeline(const RenderPipelineDescriptor& d) override {
    m_journal->record({CallKind::CreateRenderPipeline, d.label, 0, 0});
    return std::make_shared<RenderPipeline>(d);
  }
  // Succeeds at once, even after a reported device loss, as there is no work to wait for. The
  // amount tells a Wait (1) from a Poll (0); the index is not logged.
  Result<void> poll(PollType type, std::optional<SubmissionIndex>) override {
    m_journal->record({CallKind::Poll, {}, type == PollType::Wait ? 1u : 0u, 0});
    return {};
  }
  std::optional<std::vector<std::uint8_t>> read_texture(Texture&) override { return std::nullopt; }

 private:
  // Must stay declared before the queue: members are initialised in this order, and the queue is
  // built from this member because the constructor's parameter has already been moved from.
  std::shared_ptr<Journal> m_journal;
  Limits m_limits;
  RecordingQueue m_queue;
};

class RecordingAdapter final : public Adapter {
 public:
  RecordingAdapter(Options options, std::shared_ptr<Journal> journal)
      : m_options(std::move(options)), m_journal(std::move(journal)) {}
  AdapterInfo info() const override { return m_options.info; }
  Limits limits() const override { return m_options.limits; }
  SurfaceCapabilities capabilities(const Surface&) const override { return m_options.capabilities; }
  // The requested limits are not compared with the adapter's; only the option makes this fail.
  // Each successful call makes a new device that logs to the same journal.
  Result<std::shared_ptr<Device>> request_device(const DeviceDescriptor&) override {
    if (m_options.fail_device_request) return fail("device request refused", std::nullopt, "recording adapter");
    return create_device(m_journal, m_options.limits);
  }

 private:
  Options m_options;
  std::shared_ptr<Journal> m_journal;
};

}  // namespace

// Adds to outcomes still waiting, so several calls form one script, of which each acquire uses one
// entry.
void RecordingSurface::script_acquire(std::vector<AcquireStatus> outcomes) {
  std::lock_guard lock(m_mutex);
  m_script.insert(m_script.end(), outcomes.begin(), outcomes.end());
}

void RecordingSurface::configure(Device&, const SurfaceConfiguration& config) {
  std::lock_guard lock(m_mutex);
  m_config = config;
  // Built directly rather than through the device, so no CreateTexture entry appears. A texture
  // acquired earlier lives on for whoever still holds it, but later acquires give the new one.
  m_texture = std::make_shared<Texture>(TextureDescriptor{"surface texture", {config.width, config.height},
                                                          config.format, config.usage, config.view_formats});
  m_journal->record({CallKind::Configure, {}, std::uint64_t{config.width} * config.height, 0});
}

SurfaceTexture RecordingSurface::acquire() {
  std::lock_guard lock(m_mutex);
  AcquireStatus status = AcquireStatus::Success;
  if (!m_script.empty()) {
    status = m_script.front();
    m_script.pop_front();
  }
  // Logged before the check below, so an unconfigured surface logs Success yet returns Validation.
  // The journal's lock is taken inside the surface's; the journal never calls back into a surface,
  // so the two cannot deadlock.
  m_journal->record({CallKind::Acquire, {}, static_cast<std::uint64_t>(status), 0});
  if (!m_config && (status == AcquireStatus::Success || status == AcquireStatus::Suboptimal))
    status = AcquireStatus::Validation;  // an unconfigured surface has no texture to give
  SurfaceTexture out{status, nullptr};
  // Hands out the same texture until configure or exchange_texture replaces it; the other outcomes
  // carry none.
  if (status == AcquireStatus::Success || status == AcquireStatus::Suboptimal) out.texture = m_texture;
  return out;
}

// Counts the whole configured size, or 0 before the first configure.
void RecordingSurface::present() {
  std::lock_guard lock(m_mutex);
  m_journal->record({CallKind::Present, {}, m_config ? std::uint64_t{m_config->width} * m_config->height : 0, 0});
}

// Areas are summed as given, so overlaps count twice, and an empty list still logs a Present with
// amount 0. It reads no surface state and so needs no surface lock.
void RecordingSurface::present_changed(std::span<const PixelArea> changed) {
  std::uint64_t pixels = 0;
  for (const PixelArea& a : changed) pixels += std::uint64_t{a.width} * a.height;
  m_journal->record({CallKind::Present, {}, pixels, 0});
}

void RecordingSurface::present_moved(const PixelMove& move, std::span<const PixelArea> changed) {
  // The base version adds the move's destination to the changed areas and calls present_changed,
  // so the journal then shows one Present and no PresentMove.
  if (!m_moves_shown) {
    Surface::present_moved(move, changed);
    return;
  }
  // The moved pixels never leave the window: only what was drawn is sent.
  m_journal->record({CallKind::PresentMove, {}, std::uint64_t{move.from.width} * move.from.height, 0});
  // Adds a Present entry after the PresentMove. Scrolling 800 × 580 pixels and redrawing an 800 ×
  // 20 strip logs 464000 moved and 16000 presented.
  present_changed(changed);
}

std::shared_ptr<Texture> RecordingSurface::exchange_texture(const Texture& current, std::shared_ptr<Texture> next) {
  std::lock_guard lock(m_mutex);
  // Before configure the held pointer is null, which the address of a reference cannot equal, so
  // the dereference below is reached only with a texture in place.
  if (!m_keeps_frames || !next || m_texture.get() != &current) return nullptr;
  const TextureDescriptor &held = m_texture->descriptor(), &given = next->descriptor();
  // Size and format have to match; usage and labels are not compared. On refusal the surface keeps
  // its texture.
  if (!(held.size == given.size) || held.format != given.format) return nullptr;
  // Later acquires give the new texture, and the caller becomes an owner of the old one. The swap
  // leaves no journal entry.
  return std::exchange(m_texture, std::move(next));
}
// Changes no state: the next acquire offers the same texture again.
void RecordingSurface::discard() { m_journal->record({CallKind::Discard, {}, 0, 0}); }

std::optional<SurfaceConfiguration> RecordingSurface::configuration() const {
  std::lock_guard lock(m_mutex);
  return m_config;
}

RecordingInstance::RecordingInstance(Options options)
    : m_options(std::move(options)), m_journal(std::make_shared<Journal>()) {}

// The handle is only tested for presence, not kept, so a test can provoke the wrong-thread failure
// with a window that returns none.
Result<std::shared_ptr<Surface>> RecordingInstance::create_surface(const NativeWindow& window) {
  if (!window.native_handle()) return fail("window handle unavailable on this thread");
  return std::make_shared<RecordingSurface>(m_journal, m_options.keeps_frames, m_options.moves_shown);
}

Result<std::shared_ptr<Surface>> RecordingInstance::create_headless_surface() {
  return std::make_shared<RecordingSurface>(m_journal, m_options.keeps_frames, m_options.moves_shown);
}

// The adapter options are ignored. Each call makes a new adapter with its own copy of the
// instance's options and the shared journal.
std::shared_ptr<Adapter> RecordingInstance::request_adapter(const AdapterOptions&) {
  if (!m_options.has_adapter) return nullptr;
  return std::make_shared<RecordingAdapter>(m_options, m_journal);
}

// Also used by the adapter above. The caller keeps its own pointer to the journal to read what the
// device logs.
std::shared_ptr<Device> create_device(std::shared_ptr<Journal> journal, Limits limits) {
  return std::make_shared<RecordingDevice>(std::move(journal), limits);
}

}  // namespace qim::gpu::recording
