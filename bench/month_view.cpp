// CPU time per frame of the month view showing a month of 360 events from the
// calendar store, through the controller and the renderer (recording backend),
// with the number of week rows drawn again per frame (week_rows_rebuilt):
//   cold:           a new view with empty caches;
//   unchanged:      the same frame again;
//   scroll_fraction: a scroll by a fraction of a row, back and forth;
//   next_month:     jumping between two months.
// BM_MonthWheelFrame: one wheel notch (40 pixels) over the month, through the
// controller's wheel routing that the window's wheel handler calls, on a
// surface that keeps its last frame and moves what it shows, one frame per
// notch on the window's 60 Hz frame clock (so the month tint fades over as
// many frames as in the window); counters per frame: pixels_drawn (pixels the
// render passes may touch), pixels_presented (pixels sent to the window
// again), window_pixels and cpu_ms (the process's CPU, the renderer's bands
// included). Eight notches down, eight back up, so rows come and go as in a
// real scroll.
// BM_MonthWheelFrame/month_change: the notch that centres a new month, and
// the frames of the tint's fade after it at 60 Hz until the fade ends, as
// the window draws them; alternately down into the next month and back up,
// from a rested tint. The same counters per frame.
// BM_MonthWheelFrame/gl: the notches of BM_MonthWheelFrame drawn through
// OpenGL on the software rasteriser the program uses (Mesa llvmpipe, on an
// EGL surfaceless context), each frame waited for until the GPU is done:
// the rasterising a scroll costs besides the draw calls. Counter cpu_ms.

#include <benchmark/benchmark.h>

#include <time.h>

#include <array>
#include <memory>
#include <optional>

#include "core/calendar_store/calendar_handle.h"
#include "gpu/recording/recording_backend.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/scrolling.h"
#include "vantrel_controller/timing.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_render.h"
#include "vantrel_renderer/runtime_renderer_surface.h"
#include "vantrel_renderer/scene_prepare/controller_scene_source.h"
#include "vantrel_renderer/scene_prepare/frame_prepare_scene.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/mod.h"
#include "widget_adapters/calendar_day_source/store_day_source.h"

namespace {

using namespace qim;
using namespace qim::vantrel_widgets;
using namespace qim::vantrel_widgets::vantrel_calendar;
namespace db = qim_app_shared::core::calendar_store;

constexpr std::uint32_t kWidth = 1280, kHeight = 800;

Day day(int y, unsigned m, unsigned d) { return Day{std::chrono::year{y} / m / d}; }

/// The window's frame clock: moved one 60 Hz frame at a time by the bench.
class FrameClock final : public qim::calendar_time::CalendarClock {
 public:
  std::chrono::steady_clock::time_point monotonic_now() const override { return steady; }
  db::UtcTime utc_now() const override { return utc; }
  void next_frame() {
    steady += std::chrono::nanoseconds(16'666'667);
    utc += std::chrono::duration_cast<db::UtcTime::duration>(std::chrono::nanoseconds(16'666'667));
  }
  std::chrono::steady_clock::time_point steady{std::chrono::hours(1000)};
  db::UtcTime utc{std::chrono::sys_days{day(2026, 3, 11)}.time_since_epoch() + std::chrono::hours{12}};
};

std::int64_t utc_ms(Day d, int hour) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(d.time_since_epoch() + std::chrono::hours{hour})
      .count();
}

/// 360 one-hour events over March 2026, in three calendars.
db::CalendarHandle month_store(std::shared_ptr<const qim::calendar_time::CalendarClock> clock = {}) {
  auto store = db::CalendarHandle::create(std::move(clock));
  std::vector<db::CalendarRow> calendars;
  for (const char* id : {"work", "home", "team"}) {
    db::CalendarRow row(23);
    row[db::calendar_column::id] = id;
    row[db::calendar_column::colour] = "#336699";
    row[db::calendar_column::role] = "owner";
    calendars.push_back(row);
  }
  store.set_calendar_rows(calendars);
  for (int i = 0; i < 360; ++i) {
    std::vector<std::string> c(db::kEventColumns);
    const Day d = day(2026, 3, 1) + std::chrono::days{i % 31};
    const int hour = 7 + (i / 31) % 12;
    c[db::event_column::id] = "event-" + std::to_string(i);
    c[db::event_column::calendar_id] = calendars[i % 3][db::calendar_column::id];
    c[db::event_column::status] = "confirmed";
    c[db::event_column::kind] = "default";
    c[db::event_column::title] = "Event " + std::to_string(i);
    c[db::event_column::start] = std::to_string(utc_ms(d, hour));
    c[db::event_column::end] = std::to_string(utc_ms(d, hour + 1));
    c[db::event_column::all_day] = "0";
    c[db::event_column::transparency] = "opaque";
    store.put_event_row(db::EventRow{std::move(c), nullptr}, db::RowKind::Staged);
  }
  return store;
}

/// As the OpenGL window surface on a software renderer: the last frame is
/// kept, a scroll's kept pixels move within the window, and only what was
/// drawn is sent.
gpu::recording::Options window_like() {
  gpu::recording::Options o;
  o.keeps_frames = true;
  o.moves_shown = true;
  return o;
}

struct MonthPage {
  /// The clock of the view, its store and the frames; the system's when empty.
  std::shared_ptr<const qim::calendar_time::CalendarClock> clock;
  db::CalendarHandle store;
  std::unique_ptr<vantrel_controller::VantrelController> controller =
      vantrel_controller::controller_new(LayoutContext{float(kWidth), float(kHeight), 1.0f});
  WidgetId id = 0;
  /// The recording backend's instance; none when the frames go through OpenGL.
  std::shared_ptr<gpu::recording::RecordingInstance> instance;
  std::shared_ptr<gpu::Instance> drawing;
  vantrel_renderer::RenderContext context;
  std::optional<vantrel_renderer::PreparedScene> cache;
  vantrel_renderer::RenderItemPayloads payloads;

  explicit MonthPage(gpu::recording::Options options = {}, std::shared_ptr<const qim::calendar_time::CalendarClock> frame_clock = {})
      : MonthPage(std::make_shared<gpu::recording::RecordingInstance>(options), std::move(frame_clock)) {}
  /// On the OpenGL backend.
  struct OnGl {};
  MonthPage(OnGl, std::shared_ptr<const qim::calendar_time::CalendarClock> frame_clock)
      : MonthPage(gpu::create_instance({gpu::BackendSet::only(gpu::Backend::Gl)}), std::move(frame_clock)) {}
  MonthPage(std::shared_ptr<gpu::Instance> on, std::shared_ptr<const qim::calendar_time::CalendarClock> frame_clock)
      : clock(std::move(frame_clock)),
        store(month_store(clock)),
        instance(std::dynamic_pointer_cast<gpu::recording::RecordingInstance>(on)),
        drawing(std::move(on)),
        context(std::move(*vantrel_renderer::render_context_create(
            vantrel_renderer::RenderSurface{drawing, *drawing->create_headless_surface(), nullptr, kWidth, kHeight},
            {std::make_shared<vantrel_renderer::interop::DeviceHealth>(), 9300}))) {
    controller->wheel_scroll = true;
    if (clock) controller->clock = [c = clock] { return c->monotonic_now(); };
    mount();
    frame();
    frame();
  }

  void mount() {
    if (id) vantrel_controller::controller_remove_subtree(*controller, id);
    VantrelCalendar::Options o;
    o.calendar = qim_app_shared::widget_adapters::day_source_of(store);
    o.clock = clock;
    o.selected_date = day(2026, 3, 11);
    id = vantrel_controller::controller_insert_widget(*controller, std::nullopt, {0, 0, 2, 2}, {},
                                                      std::make_unique<VantrelCalendar>(std::move(o)));
  }
  VantrelCalendar& view() { return *static_cast<VantrelCalendar*>(vantrel_controller::controller_widget(*controller, id)); }
  std::uint64_t rows_built() { return view().retained_weeks->rows_built; }

  void frame() {
    vantrel_renderer::ControllerSceneSource source(*controller, {0.95f, 0.95f, 0.96f}, payloads);
    vantrel_renderer::RenderFrameRequest request;
    request.scene =
        vantrel_renderer::frame_prepare_scene(cache, source, clock ? clock->monotonic_now() : vantrel_renderer::Clock::now());
    benchmark::DoNotOptimize(vantrel_renderer::renderer_render_frame(*context.renderer, std::move(request)));
    // Through OpenGL the frame is done once the rasteriser is.
    if (!instance) qim::ignore_result(context.renderer->device->poll(gpu::PollType::Wait));
  }
};

template <class Change>
void run(benchmark::State& state, Change change) {
  MonthPage page;
  std::uint64_t rebuilt = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::uint64_t fresh_before = change.prepare(page);
    const std::uint64_t before = fresh_before ? 0 : page.rows_built();
    state.ResumeTiming();
    change.apply(page, frames);
    page.frame();
    state.PauseTiming();
    rebuilt += page.rows_built() - before;
    ++frames;
    state.ResumeTiming();
  }
  state.counters["week_rows_rebuilt"] =
      benchmark::Counter(static_cast<double>(rebuilt) / static_cast<double>(std::max<std::uint64_t>(frames, 1)));
}

/// Nothing to set up outside the timed part; the built count is read before.
struct Timed {
  static std::uint64_t prepare(MonthPage&) { return 0; }
};

void BM_MonthView_cold(benchmark::State& state) {
  struct Cold {
    static std::uint64_t prepare(MonthPage& p) {
      p.mount();
      return 1;
    }
    static void apply(MonthPage&, std::uint64_t) {}
  };
  run(state, Cold{});
}

void BM_MonthView_unchanged(benchmark::State& state) {
  struct Unchanged : Timed {
    static void apply(MonthPage&, std::uint64_t) {}
  };
  run(state, Unchanged{});
}

void BM_MonthView_scroll_fraction(benchmark::State& state) {
  struct Fraction : Timed {
    static void apply(MonthPage& p, std::uint64_t n) {
      // A fifth of a 125 px row, back and forth so the rows stay put.
      const float step = 2.0f * 25.0f / float(kHeight);
      vantrel_controller::controller_scroll_dispatch(*p.controller, p.id, n % 2 == 0 ? step : -step);
    }
  };
  run(state, Fraction{});
}

void BM_MonthView_next_month(benchmark::State& state) {
  struct NextMonth : Timed {
    static void apply(MonthPage& p, std::uint64_t n) {
      p.view().jump_to_date(n % 2 == 0 ? day(2026, 4, 1) : day(2026, 3, 1), 0, 2, float(kHeight), 1);
      vantrel_controller::controller_invalidate(*p.controller, p.id);
    }
  };
  run(state, NextMonth{});
}

constexpr float kNotch = 2.0f * 40.0f / float(kHeight);

double process_cpu_ms() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

/// The month page of the window: wheel notches at its middle, one frame per
/// tick of its 60 Hz clock, with what each frame asked of the surface.
struct WheelPage {
  std::shared_ptr<FrameClock> clock = std::make_shared<FrameClock>();
  MonthPage page;

  WheelPage() : page(window_like(), clock) {}
  /// Through OpenGL on the software rasteriser.
  struct Gl {};
  explicit WheelPage(Gl) : page(MonthPage::OnGl{}, clock) {}
  std::uint64_t frames = 0, drawn = 0, presented = 0;
  double cpu_ms = 0;

  void notch(float delta) {
    const double cpu = process_cpu_ms();
    vantrel_controller::controller_scroll_at(*page.controller, std::array<float, 2>{0.0f, 0.0f}, delta);
    cpu_ms += process_cpu_ms() - cpu;
  }
  /// The next frame; timed by the running benchmark unless `state` is null.
  void frame(benchmark::State* state) {
    if (state) state->PauseTiming();
    if (page.instance) page.instance->journal()->clear();
    const double cpu = process_cpu_ms();
    if (state) state->ResumeTiming();
    clock->next_frame();
    vantrel_controller::controller_advance_animations(*page.controller, clock->monotonic_now());
    vantrel_controller::controller_refresh_dirty(*page.controller);
    page.frame();
    if (state) state->PauseTiming();
    cpu_ms += process_cpu_ms() - cpu;
    if (page.instance) {
      drawn += page.instance->journal()->total(gpu::recording::CallKind::BeginRenderPass);
      presented += page.instance->journal()->total(gpu::recording::CallKind::Present);
    }
    ++frames;
    if (state) state->ResumeTiming();
  }
  bool fading() { return page.view().state.month_fill.anim_start.has_value(); }
  MaybeDay month() { return page.view().state.current_month; }

  void report(benchmark::State& state) const {
    const double n = static_cast<double>(std::max<std::uint64_t>(frames, 1));
    state.counters["cpu_ms"] = cpu_ms / n;
    if (!page.instance) return;  // OpenGL keeps no journal of its calls
    state.counters["pixels_drawn"] = static_cast<double>(drawn) / n;
    state.counters["pixels_presented"] = static_cast<double>(presented) / n;
    state.counters["window_pixels"] = double(kWidth) * double(kHeight);
  }
};

void wheel_frames(benchmark::State& state, WheelPage& w) {
  std::uint64_t n = 0;
  for (auto _ : state) {
    w.notch((n++ / 8) % 2 == 0 ? kNotch : -kNotch);
    w.frame(&state);
  }
  w.report(state);
}

void BM_MonthWheelFrame(benchmark::State& state) {
  WheelPage w;
  wheel_frames(state, w);
}

void BM_MonthWheelFrame_gl(benchmark::State& state) {
  WheelPage w{WheelPage::Gl{}};
  wheel_frames(state, w);
}

void BM_MonthWheelFrame_month_change(benchmark::State& state) {
  WheelPage w;
  // Down a notch at a time to the first notch that centres the next month,
  // back up the one notch, and let that tint rest.
  for (int k = 0; k < 200; ++k) {
    const MaybeDay before = w.month();
    w.notch(kNotch);
    w.frame(nullptr);
    if (w.month() != before) break;
  }
  w.notch(-kNotch);
  for (int k = 0; k < 60 && (k < 2 || w.fading()); ++k) w.frame(nullptr);
  w.frames = w.drawn = w.presented = 0;
  w.cpu_ms = 0;
  std::uint64_t n = 0;
  for (auto _ : state) {
    const MaybeDay before = w.month();
    w.notch(n++ % 2 == 0 ? kNotch : -kNotch);
    do w.frame(&state);
    while (w.fading());
    if (w.month() == before) {
      state.SkipWithError("the notch did not centre another month");
      break;
    }
  }
  w.report(state);
}

BENCHMARK(BM_MonthView_cold)->Name("BM_MonthView/cold")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthView_unchanged)->Name("BM_MonthView/unchanged")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthView_scroll_fraction)->Name("BM_MonthView/scroll_fraction")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthView_next_month)->Name("BM_MonthView/next_month")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthWheelFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthWheelFrame_month_change)->Name("BM_MonthWheelFrame/month_change")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthWheelFrame_gl)->Name("BM_MonthWheelFrame/gl")->Unit(benchmark::kMillisecond);

}  // namespace
