// CPU time per frame of a 2,000-item scene: cold (every batch built, the plan
// made) and warm (the same scene again: batches and plan reused).
// BM_LongTitleKey: the frame of a key typed in the middle of a 10,000-character
// title, its field (480 × 40 pixels) a viewport over the line, above the
// 2,000 items; the argument 0 makes every glyph of the line for comparison.
// BM_FieldKeyFrameGl: a key typed into a text field on a dialog card over the
// 2,000 items, drawn on a kept frame through the OpenGL backend (the software
// rasteriser under a virtual display), to the frame's pixels being there.
// BM_FieldKeyPlan: the render thread's work for a key typed in a dialog's
// title field over the month (42 days, 360 chips, 1280 × 800): the scene
// prepared apart, the frame timed; counter sync_ms is the scene sync's share.
// Argument 0 types into an empty title, 1 in the middle of 10,000 characters.
// BM_DamageFrame: a frame after a small change, where the surface keeps its
// last frame; counters per frame: pixels_drawn (pixels the frame's render
// passes may touch), pixels_presented (pixels sent to the window again; a
// scroll's kept pixels move within it) and window_pixels.
//   one_chip:    one event chip of a 1280×800 month changes colour;
//   logo_tick:   the sign-in logo (168×168) advances one 60 Hz frame in a 768×900 window;
//   scroll_line: the month's rows scroll by one 20-pixel line.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "gpu/recording/recording_backend.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/timing.h"
#include "vantrel_renderer/scene_prepare/tests/month_scene.h"
#include "animated_logo/animated_logo.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_render.h"
#include "vantrel_renderer/runtime_renderer_surface.h"

namespace {

using namespace qim::vantrel_renderer;
using qim::vantrel_widgets::push_box;

constexpr float kW = 1920, kH = 1080;

std::shared_ptr<const PreparedItems> scene(std::uint64_t revision) {
  auto items = std::make_shared<PreparedItems>();
  items->reserve(2000);
  auto mesh = std::make_shared<SceneMesh>();
  mesh->vertices = {{{0, 0}, {1, 1, 1, 1}, {}, {}}, {{0.01f, 0}, {1, 1, 1, 1}, {}, {}}, {{0, 0.01f}, {1, 1, 1, 1}, {}, {}}};
  mesh->indices = {0, 1, 2};
  for (std::uint64_t i = 0; i < 2000; ++i) {
    RenderItem it;
    it.key = i + 1;
    it.content_revision = revision;
    it.paint_order = i;
    it.group_order = i / 20;
    const float x = static_cast<float>(i % 40) / 20 - 1, y = 1 - static_cast<float>(i / 40) / 25;
    ShapeDraw s;
    s.centre = {x + 0.02f, y - 0.02f};
    s.size = {0.045f, 0.035f};
    s.pixel_rect = {NAN, NAN, NAN, NAN};
    s.fill = {0.2f, 0.4f, 0.8f, 1};
    if (i % 10 == 0) s.radius = {4, 4, 4, 4};
    it.rounded_rects = std::make_shared<const std::vector<ShapeDraw>>(std::vector<ShapeDraw>{s});
    if (i % 50 == 0) it.mesh = mesh;
    items->push_back(std::move(it));
  }
  return items;
}

struct Context {
  std::shared_ptr<qim::gpu::recording::RecordingInstance> instance =
      std::make_shared<qim::gpu::recording::RecordingInstance>(qim::gpu::recording::Options{});
  RenderContext context;
  explicit Context(std::uint64_t id) {
    context = std::move(*render_context_create(
        RenderSurface{instance, *instance->create_headless_surface(), nullptr, 1920, 1080},
        {std::make_shared<interop::DeviceHealth>(), id}));
  }
};

RenderFrameRequest request(std::shared_ptr<const PreparedItems> items, std::uint64_t generation) {
  RenderFrameRequest r;
  r.scene.items = std::move(items);
  r.scene.offsets = std::make_shared<const TransformOffsetMap>();
  r.scene.scene_generation = generation;
  r.scene.viewport = {kW, kH};
  return r;
}

void BM_FrameCold(benchmark::State& state) {
  Context c(5001);
  std::uint64_t generation = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto items = scene(++generation);  // new revision and generation: everything is rebuilt
    c.instance->journal()->clear();
    state.ResumeTiming();
    benchmark::DoNotOptimize(renderer_render_frame(*c.context.renderer, request(items, generation)));
  }
}
BENCHMARK(BM_FrameCold)->Unit(benchmark::kMillisecond);

void BM_FrameWarm(benchmark::State& state) {
  Context c(5002);
  auto items = scene(1);
  renderer_render_frame(*c.context.renderer, request(items, 1));
  for (auto _ : state) {
    state.PauseTiming();
    c.instance->journal()->clear();
    state.ResumeTiming();
    benchmark::DoNotOptimize(renderer_render_frame(*c.context.renderer, request(items, 1)));
  }
}
BENCHMARK(BM_FrameWarm)->Unit(benchmark::kMillisecond);

// The title's field over the scene: the whole line in one box, seen
// through the field's viewport.
RenderItem title_field(const std::string& title, std::uint64_t revision) {
  TextDraw t;
  t.text = std::make_shared<const std::string>(title);
  t.position = {-0.5f, 0.5f};
  t.size = {200.0f, 40 / kH * 2};
  t.font_size = 16;
  t.line_height = 20;
  RenderItem it;
  it.key = 100'000;
  it.content_revision = revision;
  it.paint_order = 100'000;
  it.group_order = 100'000;
  it.layer = 1;
  it.texts = std::make_shared<const std::vector<TextDraw>>(std::vector{t});
  it.viewport.clip_centre = it.viewport.bounds_centre = {-0.5f + 240 / kW, 0.5f - 20 / kH};
  it.viewport.clip_size = it.viewport.bounds_size = {480 / kW * 2, 40 / kH * 2};
  return it;
}

void BM_LongTitleKey(benchmark::State& state) {
  Context c(5003);
  c.context.renderer->texts_cut_to_views = state.range(0) != 0;
  std::string title;
  while (title.size() < 10'000) title += "weekly planning notes ";
  title.resize(10'000);
  auto items = std::make_shared<PreparedItems>(*scene(1));
  items->push_back(title_field(title, 1));
  std::uint64_t generation = 1;
  renderer_render_frame(*c.context.renderer, request(items, generation));
  for (auto _ : state) {
    state.PauseTiming();
    title.insert(title.size() / 2, 1, static_cast<char>('a' + generation % 26));
    auto typed = std::make_shared<PreparedItems>(*items);
    typed->back() = title_field(title, ++generation);
    items = typed;
    c.instance->journal()->clear();
    state.ResumeTiming();
    benchmark::DoNotOptimize(renderer_render_frame(*c.context.renderer, request(items, generation)));
  }
}
BENCHMARK(BM_LongTitleKey)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// As a window's frames are drawn; the frame's submit is most of it.
void BM_FieldKeyFrameGl(benchmark::State& state) {
  auto instance = qim::gpu::create_instance({qim::gpu::BackendSet::only(qim::gpu::Backend::Gl)});
  auto surface = *instance->create_headless_surface();
  auto context = render_context_create(RenderSurface{instance, surface, nullptr, 1920, 1080},
                                       {std::make_shared<interop::DeviceHealth>(), 5004});
  if (!context) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  auto pixels = [](float x0, float y0, float x1, float y1, Vec4 fill) {
    ShapeDraw s;
    s.centre = {(x0 + x1) / kW - 1, 1 - (y0 + y1) / kH};
    s.size = {(x1 - x0) / kW * 2, (y1 - y0) / kH * 2};
    s.pixel_rect = {NAN, NAN, NAN, NAN};
    s.fill = fill;
    return s;
  };
  auto items = std::make_shared<PreparedItems>(*scene(1));
  RenderItem card;
  card.key = 90'000;
  card.content_revision = 1;
  card.paint_order = card.group_order = 90'000;
  card.layer = 1;
  card.rounded_rects = std::make_shared<const std::vector<ShapeDraw>>(std::vector{
      pixels(600, 200, 1320, 880, {1, 1, 1, 1}), pixels(600, 200, 1320, 260, {0.95f, 0.95f, 0.97f, 1})});
  items->push_back(card);
  RenderItem field = card;
  field.key = 90'001;
  field.paint_order = field.group_order = 90'001;
  ShapeDraw box = pixels(700, 520, 1220, 560, {1, 1, 1, 1});
  box.radius = {8, 8, 8, 8};
  box.border = {0.4f, 0.4f, 0.5f, 1};
  box.border_width = 2;
  field.rounded_rects = std::make_shared<const std::vector<ShapeDraw>>(std::vector{box});
  items->push_back(field);
  std::string title;
  auto typed = [&](std::uint64_t revision) {
    TextDraw t;
    t.text = std::make_shared<const std::string>(title);
    t.position = {712 / kW * 2 - 1, 1 - 530 / kH * 2};
    t.size = {496 / kW * 2, 20 / kH * 2};
    t.font_size = 16;
    t.line_height = 20;
    RenderItem it;
    it.key = 90'002;
    it.content_revision = revision;
    it.paint_order = it.group_order = 90'002;
    it.layer = 1;
    it.texts = std::make_shared<const std::vector<TextDraw>>(std::vector{t});
    return it;
  };
  items->push_back(typed(1));
  std::uint64_t generation = 1;
  Renderer& r = *context->renderer;
  renderer_render_frame(r, request(items, generation));
  renderer_render_frame(r, request(items, generation));
  for (auto _ : state) {
    state.PauseTiming();
    title += static_cast<char>('a' + generation % 26);
    if (title.size() > 40) title.clear();
    auto next = std::make_shared<PreparedItems>(*items);
    next->back() = typed(++generation);
    items = next;
    state.ResumeTiming();
    benchmark::DoNotOptimize(renderer_render_frame(r, request(items, generation)));
    // The frame is on the screen once its pixels are: a read waits for them.
    benchmark::DoNotOptimize(r.device->poll(qim::gpu::PollType::Wait, std::nullopt));
  }
}
BENCHMARK(BM_FieldKeyFrameGl)->Unit(benchmark::kMillisecond);

/// The dialog's title field: a box that clips the line it holds.
class FieldBox final : public qim::vantrel_widgets::VantrelWidget {
 public:
  qim::vantrel_widgets::WidgetTypeId type_id() const override {
    return qim::vantrel_widgets::widget_type_id("bench::FieldBox");
  }
  qim::vantrel_widgets::WidgetClass widget_class() const override {
    return qim::vantrel_widgets::WidgetClass::Container;
  }
  std::string_view type_name() const override { return "bench::FieldBox"; }
  bool clips_children() const override { return true; }
  void render(qim::vantrel_widgets::DisplayList& out, const qim::vantrel_widgets::Rect& local,
              const qim::vantrel_widgets::LayoutContext&) override {
    push_box(out, testing::month::box(local, {1, 1, 1, 1}, 4));
  }
};

/// The field's line, scrolled to keep the caret in view, and the caret.
class TitleLine final : public qim::vantrel_widgets::VantrelWidget {
 public:
  qim::vantrel_widgets::WidgetTypeId type_id() const override {
    return qim::vantrel_widgets::widget_type_id("bench::TitleLine");
  }
  qim::vantrel_widgets::WidgetClass widget_class() const override { return qim::vantrel_widgets::WidgetClass::Leaf; }
  std::string_view type_name() const override { return "bench::TitleLine"; }
  void render(qim::vantrel_widgets::DisplayList& out, const qim::vantrel_widgets::Rect& local,
              const qim::vantrel_widgets::LayoutContext&) override {
    using namespace testing::month;
    // About 7 pixels a character at 14 pixels: the caret's column.
    const float per_char = 7.0f * 2 / 1280, caret_x = per_char * static_cast<float>(caret);
    const float scroll = std::max(0.0f, caret_x - local.width / 2);
    qim::vantrel_widgets::TextPrimitive t = label(local, text, 14, 0xff202020u);
    t.origin_x -= scroll;
    t.box_width = std::max(local.width, per_char * static_cast<float>(text.size()) + 0.1f);
    out.texts.push_back(std::move(t));
    push_box(out, box({local.min_x() + 0.004f + caret_x - scroll, local.y, 0.002f, local.height * 0.7f},
                      {0.1f, 0.1f, 0.1f, 1}, 0));
  }
  std::string text;
  std::size_t caret = 0;
};

/// A plain dialog card the field sits on.
class DialogCard final : public qim::vantrel_widgets::VantrelWidget {
 public:
  qim::vantrel_widgets::WidgetTypeId type_id() const override {
    return qim::vantrel_widgets::widget_type_id("bench::DialogCard");
  }
  qim::vantrel_widgets::WidgetClass widget_class() const override {
    return qim::vantrel_widgets::WidgetClass::Container;
  }
  std::string_view type_name() const override { return "bench::DialogCard"; }
  void render(qim::vantrel_widgets::DisplayList& out, const qim::vantrel_widgets::Rect& local,
              const qim::vantrel_widgets::LayoutContext&) override {
    push_box(out, testing::month::box(local, {0.99f, 0.99f, 1, 1}, 8));
    out.texts.push_back(testing::month::label({local.x, local.max_y() - 0.06f, local.width, 0.06f}, "Add Event", 16,
                                              0xff101010u));
  }
};

void BM_FieldKeyPlan(benchmark::State& state) {
  using qim::vantrel_controller::controller_insert_widget;
  testing::MonthScene month{1280, 800};
  auto& c = *month.controller;
  const auto card = controller_insert_widget(c, std::nullopt, {0, 0, 1.0f, 1.2f}, {}, std::make_unique<DialogCard>());
  const auto field_box = controller_insert_widget(c, card, {0, 0.4f, 0.9f, 0.09f}, {}, std::make_unique<FieldBox>());
  auto line = std::make_unique<TitleLine>();
  TitleLine* field = line.get();
  const auto field_id = controller_insert_widget(c, field_box, {0, 0, 0.88f, 0.08f}, {}, std::move(line));
  if (state.range(0) != 0) {
    while (field->text.size() < 10'000) field->text += "weekly planning notes ";
    field->text.resize(10'000);
    field->caret = 5'000;
  }
  auto instance = std::make_shared<qim::gpu::recording::RecordingInstance>(qim::gpu::recording::Options{});
  testing::MonthFrames frames{month, instance, *instance->create_headless_surface(), 9304, 1280, 800};
  std::optional<PreparedScene> cache;
  RenderItemPayloads payloads;
  auto prepared = [&] {
    ControllerSceneSource source(c, {0.95f, 0.95f, 0.96f}, payloads);
    RenderFrameRequest request;
    request.scene = frame_prepare_scene(cache, source, Clock::now());
    return request;
  };
  for (int i = 0; i < 3; ++i) renderer_render_frame(frames.renderer(), prepared());
  double sync_ms = 0;
  std::size_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    field->text.insert(field->caret, 1, static_cast<char>('a' + n % 26));
    ++field->caret;
    // An empty title stays short: it is cleared once it fills the field.
    if (state.range(0) == 0 && field->text.size() > 40) field->text.clear(), field->caret = 0;
    qim::vantrel_controller::controller_invalidate(c, field_id);
    RenderFrameRequest request = prepared();
    instance->journal()->clear();
    ++n;
    state.ResumeTiming();
    auto report = renderer_render_frame(frames.renderer(), std::move(request));
    state.PauseTiming();
    sync_ms += std::chrono::duration<double, std::milli>(std::get<RenderFrameReport>(report).sync_time).count();
    state.ResumeTiming();
  }
  state.counters["sync_ms"] = sync_ms / static_cast<double>(std::max<std::size_t>(n, 1));
}
BENCHMARK(BM_FieldKeyPlan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

using qim::gpu::recording::CallKind;

std::shared_ptr<qim::gpu::recording::RecordingInstance> keeping_instance() {
  qim::gpu::recording::Options options;
  options.keeps_frames = true;
  // As the OpenGL window surface on a software renderer: a scroll's kept
  // pixels move within the window and only what was drawn is sent.
  options.moves_shown = true;
  return std::make_shared<qim::gpu::recording::RecordingInstance>(options);
}

/// The sign-in page's logo on a plain page.
struct LogoPage {
  static constexpr float kW = 768, kH = 900, kSide = 168;
  class Backdrop final : public qim::vantrel_widgets::VantrelWidget {
   public:
    qim::vantrel_widgets::WidgetTypeId type_id() const override {
      return qim::vantrel_widgets::widget_type_id("bench::Backdrop");
    }
    qim::vantrel_widgets::WidgetClass widget_class() const override {
      return qim::vantrel_widgets::WidgetClass::Container;
    }
    std::string_view type_name() const override { return "bench::Backdrop"; }
    void render(qim::vantrel_widgets::DisplayList& out, const qim::vantrel_widgets::Rect& local,
                const qim::vantrel_widgets::LayoutContext&) override {
      push_box(out, testing::month::box(local, {0.98f, 0.97f, 0.95f, 1}, 0));
    }
  };
  std::unique_ptr<qim::vantrel_controller::VantrelController> controller =
      qim::vantrel_controller::controller_new(qim::vantrel_widgets::LayoutContext{kW, kH, 1.0f});
  qim_app_shared::animated_logo::AnimatedLogo* logo = nullptr;
  qim::vantrel_widgets::Instant now{std::chrono::seconds(1000)};
  LogoPage() {
    using qim::vantrel_controller::controller_insert_widget;
    const auto page = controller_insert_widget(*controller, std::nullopt, {0, 0, 2, 2}, {}, std::make_unique<Backdrop>());
    auto widget = std::make_unique<qim_app_shared::animated_logo::AnimatedLogo>();
    logo = widget.get();
    // Window units are half the window's side: 2 across.
    controller_insert_widget(*controller, page, {0, 0.4f, 2 * kSide / kW, 2 * kSide / kH}, {}, std::move(widget));
    logo->clock_start(now);
    tick();
  }
  /// The logo's next frame at 60 a second, well into its endless cycle.
  void tick() {
    now += std::chrono::microseconds(16'667);
    qim::vantrel_controller::controller_advance_animations(*controller, now);
  }
};

/// Renders `frames` after `change` each iteration and reports the pixels drawn and presented per frame.
template <class Change>
void damage_frames(benchmark::State& state, qim::gpu::recording::RecordingInstance& instance,
                   testing::MonthFrames& frames, std::uint64_t window_pixels, Change change) {
  // The first frames are drawn whole; the logo's introduction plays out first.
  for (int i = 0; i < 600; ++i) {
    change();
    frames.frame();
  }
  std::uint64_t drawn = 0, presented = 0;
  for (auto _ : state) {
    state.PauseTiming();
    instance.journal()->clear();
    change();
    state.ResumeTiming();
    benchmark::DoNotOptimize(frames.frame());
    state.PauseTiming();
    drawn += instance.journal()->total(CallKind::BeginRenderPass);
    presented += instance.journal()->total(CallKind::Present);
    state.ResumeTiming();
  }
  const double n = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
  state.counters["pixels_drawn"] = static_cast<double>(drawn) / n;
  state.counters["pixels_presented"] = static_cast<double>(presented) / n;
  state.counters["window_pixels"] = static_cast<double>(window_pixels);
}

void BM_DamageFrame_one_chip(benchmark::State& state) {
  testing::MonthScene scene{1280, 800};
  auto instance = keeping_instance();
  testing::MonthFrames frames{scene, instance, *instance->create_headless_surface(), 9301, 1280, 800};
  std::size_t n = 0;
  damage_frames(state, *instance, frames, 1280 * 800, [&] {
    ++n;
    scene.recolour_chip(n % 97, {0.3f + 0.1f * static_cast<float>(n % 7), 0.4f, 0.7f, 1});
  });
}
BENCHMARK(BM_DamageFrame_one_chip)->Name("BM_DamageFrame/one_chip")->Unit(benchmark::kMillisecond);

void BM_DamageFrame_logo_tick(benchmark::State& state) {
  LogoPage page;
  auto instance = keeping_instance();
  testing::MonthFrames frames{*page.controller, instance, *instance->create_headless_surface(), 9302,
                              static_cast<std::uint32_t>(LogoPage::kW), static_cast<std::uint32_t>(LogoPage::kH)};
  damage_frames(state, *instance, frames, static_cast<std::uint64_t>(LogoPage::kW * LogoPage::kH), [&] { page.tick(); });
}
BENCHMARK(BM_DamageFrame_logo_tick)->Name("BM_DamageFrame/logo_tick")->Unit(benchmark::kMillisecond);

void BM_DamageFrame_scroll_line(benchmark::State& state) {
  testing::MonthScene scene{1280, 800};
  auto instance = keeping_instance();
  testing::MonthFrames frames{scene, instance, *instance->create_headless_surface(), 9303, 1280, 800};
  // One line of 20 pixels, down and back up, so the rows stay in view.
  constexpr float kLine = 20.0f / (800 / 2);
  int n = 0;
  damage_frames(state, *instance, frames, 1280 * 800, [&] { scene.scroll(++n % 2 ? -kLine : kLine); });
}
BENCHMARK(BM_DamageFrame_scroll_line)->Name("BM_DamageFrame/scroll_line")->Unit(benchmark::kMillisecond);

}  // namespace
