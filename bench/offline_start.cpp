// A start without the services: the account's saved calendar copy holding
// 1,000 events in the shown month is opened and read, put into a new calendar
// store and the month page built and drawn once from it (recording backend).
// Counter time_ms: the whole, per start.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "core/calendar_copy/copy_capture.h"
#include "core/calendar_copy/copy_store.h"
#include "core/calendar_store/calendar_handle.h"
#include "calendar_time/local_dates.h"
#include "core/calendar_store/calendar_rows.h"
#include "gpu/recording/recording_backend.h"
#include "vantrel_controller/controller_table.h"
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
namespace copy = qim_app_shared::core::calendar_copy;

// Used for both the controller's layout context and the render surface, so the page is laid out
// for exactly the pixels it is drawn on.
constexpr std::uint32_t kWidth = 1280, kHeight = 800;

Day day(int y, unsigned m, unsigned d) { return Day{std::chrono::year{y} / m / d}; }

// Counts from 1970-01-01 without any zone shift: 2 January 1970 at hour 1 gives 86,400,000 +
// 3,600,000 = 90,000,000.
std::int64_t utc_ms(Day d, int hour) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(d.time_since_epoch() + std::chrono::hours{hour})
      .count();
}

/// `count` one-hour events over March 2026 in three calendars, as a load
/// of that month would have saved them.
copy::CalendarCopy saved_month(int count) {
  // The calendars are filled before the events, because each event takes its calendar id from a
  // row already in `c.calendars`.
  copy::CalendarCopy c;
  c.zone_name = "UTC";
  c.saved_at_ms = utc_ms(day(2026, 3, 11), 9);
  for (const char* id : {"work", "home", "team"}) {
    db::CalendarRow row(23);
    row[db::calendar_column::id] = id;
    row[db::calendar_column::colour] = "#336699";
    row[db::calendar_column::role] = "owner";
    c.calendars.push_back(row);
    // The same bounds BM_OfflineStart passes to save_calendar_copy; change the two together.
    const auto [first, last] = db::window_day_range(day(2026, 3, 1), day(2026, 4, 1));
    c.windows.push_back({id, first, last});
  }
  for (int i = 0; i < count; ++i) {
    std::vector<std::string> columns(db::kEventColumns);
    // Events go round the 31 days first and move one hour later on each lap: i = 0 is 1 March
    // 07:00, i = 31 is 1 March 08:00, i = 999 is 8 March 15:00. After 12 laps (372 events) the
    // hours start again, so larger counts hold events at equal times that differ by id and title.
    const Day d = day(2026, 3, 1) + std::chrono::days{i % 31};
    const int hour = 7 + (i / 31) % 12;
    columns[db::event_column::id] = "event-" + std::to_string(i);
    columns[db::event_column::calendar_id] = c.calendars[i % 3][db::calendar_column::id];
    columns[db::event_column::status] = "confirmed";
    columns[db::event_column::kind] = "default";
    columns[db::event_column::title] = "Event " + std::to_string(i);
    columns[db::event_column::start] = std::to_string(utc_ms(d, hour));
    columns[db::event_column::end] = std::to_string(utc_ms(d, hour + 1));
    columns[db::event_column::all_day] = "0";
    columns[db::event_column::transparency] = "opaque";
    // One day number serves twice because no event crosses midnight: the last hour is 18, so the
    // latest end is 19:00 UTC.
    const db::DayNumber n = qim::calendar_time::day_number(std::chrono::year_month_day(d));
    c.events.push_back({std::move(columns), n, n});
  }
  return c;
}

/// A data folder of its own for the run, removed at the end.
struct DataFolder {
  // The process id keeps two runs at the same time out of each other's folder.
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("offline-start-bench-" + std::to_string(::getpid()));
  DataFolder() {
    // Clears what an earlier process with the same id may have left. The benchmark library can
    // call BM_OfflineStart more than once per run, and each call starts from an empty folder.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    ::setenv("APPDATA", path.c_str(), 1);
  }
  ~DataFolder() {
    // The overload with an error code does not throw on a failed removal; an exception leaving a
    // destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

/// Opens the copy, fills a new store from it and draws the month page once.
void start_offline(const std::filesystem::path& file) {
  auto read = copy::load_calendar_copy(file);
  // Both levels must hold a value before `**read` is used. There is no benchmark state here to
  // report to, so a failed start ends the process instead of being timed as a quick one.
  if (!read || !*read) std::abort();
  auto store = db::CalendarHandle::create();
  if (!copy::show_calendar_copy(store, **read)) std::abort();

  auto controller = vantrel_controller::controller_new(LayoutContext{float(kWidth), float(kHeight), 1.0f});
  auto instance = std::make_shared<gpu::recording::RecordingInstance>(gpu::recording::Options{});
  auto context = std::move(*vantrel_renderer::render_context_create(
      vantrel_renderer::RenderSurface{instance, *instance->create_headless_surface(), nullptr, kWidth, kHeight},
      {std::make_shared<vantrel_renderer::interop::DeviceHealth>(), 9400}));
  VantrelCalendar::Options o;
  o.calendar = qim_app_shared::widget_adapters::day_source_of(store);
  // A fixed day inside the saved month, so the page does not depend on the date of the run.
  o.selected_date = day(2026, 3, 11);
  vantrel_controller::controller_insert_widget(*controller, std::nullopt, {0, 0, 2, 2}, {},
                                               std::make_unique<VantrelCalendar>(std::move(o)));
  // Empty on each start, so the single frame has no earlier scene to reuse.
  std::optional<vantrel_renderer::PreparedScene> cache;
  vantrel_renderer::RenderItemPayloads payloads;
  vantrel_renderer::ControllerSceneSource source(*controller, {0.95f, 0.95f, 0.96f}, payloads);
  vantrel_renderer::RenderFrameRequest request;
  request.scene = vantrel_renderer::frame_prepare_scene(cache, source, vantrel_renderer::Clock::now());
  benchmark::DoNotOptimize(vantrel_renderer::renderer_render_frame(*context.renderer, std::move(request)));
}

void BM_OfflineStart(benchmark::State& state) {
  // Declared first, so APPDATA is set before the path is asked for and the folder outlives the
  // other locals, early returns included.
  DataFolder data;
  const auto file = *copy::calendar_copy_path("bench-account");
  const auto saved = saved_month(static_cast<int>(state.range(0)));
  const auto [first, last] = db::window_day_range(day(2026, 3, 1), day(2026, 4, 1));
  if (!copy::save_calendar_copy(file, saved, {{first, last}})) {
    state.SkipWithError("the copy could not be written");
    return;
  }
  {
    // The copy holds every event of the month, as the page will show them.
    auto read = copy::load_calendar_copy(file);
    auto store = db::CalendarHandle::create();
    // The order matters: each test guards the next, and the query runs only once the store has
    // been filled.
    if (!read || !*read || !copy::show_calendar_copy(store, **read) ||
        store.query_event_rows_by_day_key_range(day(2026, 3, 1), day(2026, 3, 31)).size() !=
            static_cast<std::size_t>(state.range(0))) {
      state.SkipWithError("the copy does not hold the month's events");
      return;
    }
  }
  double total_ms = 0;
  std::uint64_t starts = 0;
  for (auto _ : state) {
    // The span covers the whole call, including the destruction of its store, controller and
    // renderer on return; writing and checking the copy stay outside.
    const auto begun = std::chrono::steady_clock::now();
    start_offline(file);
    total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
    ++starts;
  }
  // The mean per start; the lower bound of 1 avoids dividing by zero when no start ran.
  state.counters["time_ms"] = benchmark::Counter(total_ms / double(std::max<std::uint64_t>(starts, 1)));
}

BENCHMARK(BM_OfflineStart)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
