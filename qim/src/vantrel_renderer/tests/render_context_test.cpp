/*
 * Checks how a renderer comes up: the backend, surface format and modes it chooses, then the
 * creation of its context, the device limits it follows, its failures and what it logs. Most tests
 * go through Context, which builds a renderer on the recording GPU backend, whose journal of calls
 * and adjustable Options stand in for a real adapter. The log sink, the environment, the device
 * state notifier and the lookup of contexts by id are shared by the whole process. So a test that
 * sets one of the first three clears it again, and the tests that build a context use ids of their
 * own.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/log.h"
#include "gpu/recording/recording_backend.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_surface.h"

namespace qim::vantrel_renderer {
namespace {

using gpu::AlphaMode;
using gpu::PresentMode;
using gpu::TextureFormat;
using gpu::recording::CallKind;

/// A window whose handle exists only on the thread that made it.
class ThreadBoundWindow final : public gpu::NativeWindow {
 public:
  explicit ThreadBoundWindow(gpu::Extent size) : m_size(size) {}
  gpu::Extent client_size() const override { return m_size; }
  std::optional<void*> native_handle() const override {
    if (std::this_thread::get_id() != m_owner) return std::nullopt;
    // The handle is the window's own address, which is enough to be non-null; the cast is there
    // because the method is const and the handle is not.
    return const_cast<ThreadBoundWindow*>(this);
  }

 private:
  gpu::Extent m_size;
  // Set by whichever thread runs the constructor, so a window made in a test body has no handle on
  // a worker thread.
  std::thread::id m_owner = std::this_thread::get_id();
};

// Collects the message of every log record, whatever its level, while it lives. The sink holds
// this object's address, so it must stay where it was built, and two alive at once would not work:
// the second takes over the sink and the first to go clears it.
struct Warnings {
  std::vector<std::string> lines;
  Warnings() {
    log::set_sink([this](const log::Record& r) { lines.emplace_back(r.message); });
  }
  ~Warnings() { log::set_sink({}); }
};

// Letter case is ignored but spaces are not trimmed: "DX12" selects Dx12, while " dx12" falls back
// to all backends with a warning. An unset value also means all backends, but silently. The last
// case checks that quotes and backslashes in the value are escaped in the message.
TEST(GpuInstance, BackendSettingIsCaseInsensitiveExactAndWarnsOtherwise) {
  struct Case {
    std::optional<std::string_view> value;
    gpu::BackendSet want;
    std::string warning;
  } cases[] = {
      {"DX12", gpu::BackendSet::only(gpu::Backend::Dx12), ""},
      {"Vulkan", gpu::BackendSet::only(gpu::Backend::Vulkan), ""},
      {"default", gpu::BackendSet::all(), ""},
      {std::nullopt, gpu::BackendSet::all(), ""},
      {" dx12", gpu::BackendSet::all(), "unknown QIM_GPU_BACKEND=\" dx12\"; using all Windows renderer backends"},
      {"", gpu::BackendSet::all(), "unknown QIM_GPU_BACKEND=\"\"; using all Windows renderer backends"},
      {"a\"b\\", gpu::BackendSet::all(), "unknown QIM_GPU_BACKEND=\"a\\\"b\\\\\"; using all Windows renderer backends"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? std::string(*c.value) : "unset");
    // Made anew for each case, so a warning from one value cannot be counted for the next.
    Warnings w;
    EXPECT_EQ(backend_set_from_setting(c.value), c.want);
    if (c.warning.empty()) EXPECT_TRUE(w.lines.empty());
    else EXPECT_EQ(w.lines, std::vector<std::string>{c.warning});
  }
}

TEST(GpuInstance, LayerVariableWinsOverTheBackendSetting) {
  setenv("QIM_GPU_BACKEND", "dx12", 1);
  setenv("QIM_GPU_LAYER_BACKEND", "vulkan", 1);
  auto d = gpu::apply_environment_overrides({backend_set_from_setting("dx12")});
  EXPECT_EQ(d.backends, gpu::BackendSet::only(gpu::Backend::Vulkan));
  // Vulkan is not on this platform: no adapter, so context creation fails.
  auto instance = gpu_instance_create();
  EXPECT_EQ(instance->request_adapter({}), nullptr);
  // The environment outlives the test, so both variables are removed for the tests after it. The
  // checks above are EXPECTs, which carry on after a failure, so these lines are still reached.
  unsetenv("QIM_GPU_BACKEND");
  unsetenv("QIM_GPU_LAYER_BACKEND");
}

// A minimised window reports a client size of 0 by 0, which the surface raises to 1 by 1. The
// second half asks for a surface from a thread where the window gives no handle.
TEST(RenderSurface, MinimisedWindowGivesOneByOneAndOtherThreadsFail) {
  auto instance = std::make_shared<gpu::recording::RecordingInstance>(gpu::recording::Options{});
  auto window = std::make_shared<ThreadBoundWindow>(gpu::Extent{0, 0});
  auto surface = render_surface_create(instance, window);
  ASSERT_TRUE(surface);
  EXPECT_EQ(surface->width, 1u);
  EXPECT_EQ(surface->height, 1u);

  // Starts as a failure with another message, so the check on the message below also proves that
  // the worker replaced it.
  Result<RenderSurface> elsewhere = fail("not run");
  std::thread worker([&] { elsewhere = render_surface_create(instance, window); });
  // The join must come before the result is read, since the worker writes it through a reference.
  worker.join();
  ASSERT_FALSE(elsewhere);
  EXPECT_EQ(elsewhere.error().message, "failed to create render surface");
}

// An sRGB format wins even when listed second, and needs no extra view format. Without one, a
// plain format that has an sRGB twin is taken and the twin is listed as a view format: Rgba16Float
// is passed over for Bgra8Unorm, viewed as Bgra8UnormSrgb. A list with neither is an error.
TEST(SurfaceChoice, FormatsPreferAnySrgbThenAPlainTwin) {
  auto a = choose_surface_format({TextureFormat::Bgra8Unorm, TextureFormat::Bgra8UnormSrgb});
  ASSERT_TRUE(a);
  EXPECT_EQ(a->format, TextureFormat::Bgra8UnormSrgb);
  EXPECT_TRUE(a->view_formats.empty());
  auto b = choose_surface_format({TextureFormat::Rgba16Float, TextureFormat::Bgra8Unorm});
  ASSERT_TRUE(b);
  EXPECT_EQ(b->format, TextureFormat::Bgra8Unorm);
  EXPECT_EQ(b->view_formats, std::vector<TextureFormat>{TextureFormat::Bgra8UnormSrgb});
  EXPECT_FALSE(choose_surface_format({TextureFormat::Rgba16Float, TextureFormat::Rgb10a2Unorm}));
}

// Mailbox and Opaque win here from second place, so the order of the list does not decide. A sole
// AutoVsync is accepted as it is, and empty lists give Fifo and Opaque.
TEST(SurfaceChoice, PresentAndAlphaModesFollowTheirPreferenceAndSurviveEmptyLists) {
  EXPECT_EQ(choose_present_mode({PresentMode::Fifo, PresentMode::Immediate}), PresentMode::Fifo);
  EXPECT_EQ(choose_present_mode({PresentMode::Immediate, PresentMode::Mailbox}), PresentMode::Mailbox);
  EXPECT_EQ(choose_present_mode({PresentMode::AutoVsync}), PresentMode::AutoVsync);
  EXPECT_EQ(choose_present_mode({}), PresentMode::Fifo);
  EXPECT_EQ(choose_alpha_mode({AlphaMode::PreMultiplied, AlphaMode::Opaque}), AlphaMode::Opaque);
  EXPECT_EQ(choose_alpha_mode({AlphaMode::PostMultiplied, AlphaMode::PreMultiplied}), AlphaMode::PostMultiplied);
  EXPECT_EQ(choose_alpha_mode({}), AlphaMode::Opaque);
}

// Creates a render context on a headless 1280 by 720 surface and keeps the outcome, failed or not,
// for the test to inspect. The id is the key for interop::render_context_lookup.
struct Context {
  std::shared_ptr<gpu::recording::RecordingInstance> instance;
  std::shared_ptr<interop::DeviceHealth> health = std::make_shared<interop::DeviceHealth>();
  Result<RenderContext> result = fail("not created");

  explicit Context(gpu::recording::Options options, std::uint64_t id = 700) {
    instance = std::make_shared<gpu::recording::RecordingInstance>(options);
    auto surface = instance->create_headless_surface();
    result = render_context_create(RenderSurface{instance, *surface, nullptr, 1280, 720}, {health, id});
  }
};

TEST(RenderContext, MakesEachPipelineWhenFirstDrawnWithAndConfiguresTheSurface) {
  gpu::recording::Options options;
  options.capabilities.formats = {TextureFormat::Bgra8Unorm};
  Context c(options, 701);
  ASSERT_TRUE(c.result) << c.result.error().message;
  Renderer& r = *c.result->renderer;
  EXPECT_EQ(r.presentation.configuration.format, TextureFormat::Bgra8Unorm);
  EXPECT_EQ(r.presentation.configuration.view_formats, std::vector<TextureFormat>{TextureFormat::Bgra8UnormSrgb});
  EXPECT_EQ(r.presentation.target_format, TextureFormat::Bgra8UnormSrgb);
  // Labels of the pipelines created since the journal was last cleared, in order of creation.
  const auto pipelines = [&] {
    std::vector<std::string> made;
    for (const auto& call : c.instance->journal()->calls())
      if (call.kind == CallKind::CreateRenderPipeline) made.push_back(call.label);
    return made;
  };
  // None before a frame draws: a start compiles only what its first frame needs.
  EXPECT_TRUE(pipelines().empty());
  const auto& decoration = pipeline_of(r.pipelines, *r.device, PipelineKind::Decoration);
  ASSERT_TRUE(decoration);
  EXPECT_EQ(decoration->descriptor().target_format, TextureFormat::Bgra8UnormSrgb);
  // A second request returns the same pipeline, and the journal still shows one creation.
  EXPECT_EQ(pipeline_of(r.pipelines, *r.device, PipelineKind::Decoration), decoration);
  EXPECT_EQ(pipelines(), std::vector<std::string>{"qim rounded decoration render pipeline"});
  // The whole set, made at once, comes in its fixed order.
  c.instance->journal()->clear();
  // Builds a separate set, so the decoration pipeline is created again and appears in the list
  // although r already has one.
  PipelineSet all = create_pipeline_set(*r.device, r.presentation.target_format);
  EXPECT_EQ(pipelines(), (std::vector<std::string>{
                             "qim render pipeline", "qim image render pipeline", "qim filtered image render pipeline",
                             "qim alpha mask render pipeline", "qim phased glyph rgba render pipeline",
                             "qim phased glyph alpha mask render pipeline", "qim rounded rect render pipeline",
                             "qim solid rect render pipeline", "qim rectangular solid render pipeline",
                             "qim rounded decoration render pipeline", "qim square alpha mask render pipeline",
                             "qim square mesh render pipeline"}));
  for (std::size_t k = 0; k < kPipelineKinds; ++k)
    EXPECT_TRUE(all.slot(static_cast<PipelineKind>(k))) << k;
  // An sRGB pipeline target leaves the sources unchanged.
  EXPECT_NE(r.pipelines.square_shader->descriptor().source.find("QIM_OUTPUT_TARGET_IS_SRGB = true;"),
            std::string::npos);
  EXPECT_EQ(static_cast<gpu::recording::RecordingSurface&>(*c.result->surface).configuration()->width, 1280u);
  EXPECT_TRUE(interop::render_context_lookup(701));
  // Destroying the renderer takes its id out of the lookup. The reference r is dangling from here
  // on.
  c.result->renderer.reset();
  EXPECT_FALSE(interop::render_context_lookup(701));
}

// The stride is a multiple of the device's offset alignment: 64 gives 128, 32 gives 96, and 256 is
// already large enough. The page edge is the texture limit capped at 2048, so 1024 stays 1024
// while 8192 and 16384 both give 2048.
TEST(RenderContext, TransformStrideAndImagePageEdgeFollowTheDeviceLimits) {
  struct Case {
    std::uint32_t alignment, max_texture, stride, page_edge;
  } cases[] = {{64, 1024, 128, 1024}, {256, 16384, 256, 2048}, {32, 8192, 96, 2048}};
  std::uint64_t id = 710;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alignment);
    gpu::recording::Options options;
    options.limits.min_uniform_buffer_offset_alignment = c.alignment;
    options.limits.max_texture_dimension_2d = c.max_texture;
    Context ctx(options, id++);
    ASSERT_TRUE(ctx.result);
    EXPECT_EQ(ctx.result->renderer->transforms->stride(), c.stride);
    EXPECT_EQ(ctx.result->renderer->images->page_edge(), c.page_edge);
  }
}

TEST(RenderContext, FailuresNameTheirCauseAndLeaveNothingRegistered) {
  struct Case {
    std::function<void(gpu::recording::Options&)> setup;
    std::string message;
  } cases[] = {
      {[](auto& o) { o.has_adapter = false; }, "failed to request GPU adapter"},
      {[](auto& o) { o.fail_device_request = true; }, "failed to create GPU device"},
      {[](auto& o) { o.capabilities.formats = {TextureFormat::Rgba16Float}; },
       "surface exposes no sRGB-compatible texture format"},
  };
  // Raised at the end of the loop rather than in the constructor call, because the lookup after
  // the failure needs the same id.
  std::uint64_t id = 720;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    gpu::recording::Options options;
    c.setup(options);
    Context ctx(options, id);
    ASSERT_FALSE(ctx.result);
    EXPECT_EQ(ctx.result.error().message, c.message);
    EXPECT_FALSE(interop::render_context_lookup(id));
    ++id;
  }
}

TEST(RendererInit, AlreadyLostDeviceReturnsItsReasonAndCreatesNothing) {
  auto journal = std::make_shared<gpu::recording::Journal>();
  interop::RenderContextRecord context;
  context.device = gpu::recording::create_device(journal);
  context.health = std::make_shared<interop::DeviceHealth>();
  // The loss is recorded before initialisation, which must look at the health before it touches
  // the device: the journal has to stay empty.
  context.health->record({"GPU device lost (Unknown): gone", true});
  context.context_id = 730;
  auto r = runtime_renderer_init({nullptr, nullptr, context.device, {}, PresentMode::Fifo, context});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "GPU device lost (Unknown): gone");
  EXPECT_TRUE(journal->calls().empty());
}

TEST(RendererInit, ReportsAHealthyDeviceAndLogsNothingWithMetricsOff) {
  std::vector<std::pair<std::uint64_t, bool>> posted;
  interop::set_device_state_notifier([&](std::uint64_t id, bool healthy) { posted.emplace_back(id, healthy); });
  Warnings logged;
  Context c({}, 740);
  // Removed before the context is destroyed, so the single post expected below comes from
  // creation, and before the vector it writes to goes out of scope.
  interop::set_device_state_notifier({});
  ASSERT_TRUE(c.result);
  EXPECT_EQ(posted, (std::vector<std::pair<std::uint64_t, bool>>{{740, true}}));
  EXPECT_TRUE(logged.lines.empty());
}

}  // namespace
}  // namespace qim::vantrel_renderer

namespace qim::vantrel_renderer {
namespace {

/// Run in a child process: the metrics switch is read once per process.
bool initialisation_lines_logged() {
  // Must be set before the context is created, or the switch would already have been read as off.
  setenv("QIM_ENABLE_METRICS", "1", 1);
  std::vector<std::string> lines;
  log::set_sink([&](const log::Record& r) { lines.emplace_back(r.message); });
  gpu::recording::Options options;
  options.capabilities.formats = {TextureFormat::Rgba16Float, TextureFormat::Bgra8Unorm};
  Context c(options, 750);
  log::set_sink({});
  bool init = false, config = false;
  for (const auto& l : lines) {
    // Matches the start of the line and a later stretch, leaving what lies between them free.
    // Bgra8Unorm is chosen although listed second, and is reported as not sRGB even though an sRGB
    // view of it is drawn to.
    init = init || (l.rfind("qim-renderer init: backend=Gl gpu=\"recording adapter\"", 0) == 0 &&
                    l.find(" surface_format=Bgra8Unorm surface_srgb=false alpha_mode=Opaque "
                           "present_mode(balanced=Fifo, interactive=Fifo) "
                           "frame_latency(balanced=1, interactive=1) "
                           "available_formats=[Rgba16Float, Bgra8Unorm]") != std::string::npos);
    config = config || l == "renderer cache config: text_soft_limit=1024 text_retention_epochs=16 "
                            "text_layout_quantum_physical=2.00 gpu_image_soft_limit=256 "
                            "gpu_image_retention_epochs=1200 gpu_glyph_soft_limit=4096 "
                            "gpu_glyph_retention_epochs=180 resource_cleanup_poll=true drain_polls=2";
  }
  return c.result && init && config;
}

TEST(RenderContextMetrics, WithMetricsOnInitialisationLogsItsTwoSummaryLines) {
  // The threadsafe style runs the test binary afresh for the child, so the metrics switch has not
  // been read there by an earlier test, as it could have been in a plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(initialisation_lines_logged() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qim::vantrel_renderer
