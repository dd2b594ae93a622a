// The day view drawn through the OpenGL renderer and read back: a timed event's
// rounded box is in its calendar's colour between its hour lines, and the
// current-time line crosses it on top.

#include <gtest/gtest.h>

#include <cstdlib>

#include "gpu/recording/recording_backend.h"
#include "vantrel_controller/scrolling.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/gl_window.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_geometry.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_day/vantrel_calendar_day.h"

namespace qim::vantrel_widgets::vantrel_calendar_day {
namespace {

using vantrel_calendar::testing::GlWindow;
using vantrel_calendar::testing::near_colour;
using day_source::test::local_ms;
using day_source::test::timed_event;
using day_source::test::ymd;

constexpr std::uint32_t kW = 800, kH = 700;

bool red(const std::array<int, 3>& c) { return near_colour(c, 1, 0, 0); }

TEST(DayViewPixels, EventBoxIsItsColourBetweenItsHourLines) {
  const char* zone = "Europe/Paris";
  auto store = vantrel_calendar::testing::store_with_events(
      zone, local_ms(zone, 2025, 1, 8, 10, 30), "#ff0000",
      {timed_event("e", "c1", local_ms(zone, 2025, 1, 8, 10, 0), local_ms(zone, 2025, 1, 8, 11, 0), "Standup")});

  auto widget = std::make_unique<VantrelCalendarDay>();
  VantrelCalendarDay* view = widget.get();
  view->state.grid.store = store.shared();
  view->show_date(ymd(2025, 1, 8));
  GlWindow window(kW, kH, std::move(widget));
  ASSERT_TRUE(window.context) << window.context.error().message;
  window.frame();
  ASSERT_FALSE(window.health->lost_reason());

  const LayoutContext viewport{float(kW), float(kH), 1};
  const auto g = vantrel_calendar::time_grid_geometry({0, 0, 2, 2}, viewport, 0, view->state.grid.scroll_hours, 1.0f);
  // Right of the label, which starts at the box's top left.
  const int col = window.column(g.area_left + 0.85f * (g.area_right - g.area_left));
  const int line = window.row(g.hour_y(10.5f));
  const int hour_px = int(viewport.units_to_px_y(g.hour_height));
  ASSERT_GT(hour_px, 24);

  // The box fills its hour; a few rows around 10:30 are left to the current-time line.
  for (int r = line - hour_px / 4; r <= line + hour_px / 4; ++r) {
    if (std::abs(r - line) <= 3) continue;
    const auto c = window.rgb(col, r);
    EXPECT_TRUE(red(c)) << "row " << r << " of the box: " << c[0] << "," << c[1] << "," << c[2];
  }

  // The current-time line crosses the box on top of it.
  bool line_over_box = false;
  for (int r = line - 2; r <= line + 2; ++r) line_over_box = line_over_box || !red(window.rgb(col, r));
  EXPECT_TRUE(line_over_box) << "the current-time line is hidden under the event box";

  // Outside the hour the box is not drawn.
  EXPECT_FALSE(red(window.rgb(col, window.row(g.hour_y(9.75f)))));
  EXPECT_FALSE(red(window.rgb(col, window.row(g.hour_y(11.25f)))));
}

/// The day view in a window whose surface keeps its last frame: each frame
/// drawn from the last, and also whole on another surface, and on a
/// surface that moves what it shows and counts what each present sends.
struct KeptFrames {
  GlWindow window;
  std::shared_ptr<gpu::Surface> whole_surface = *window.instance->create_headless_surface();
  Result<vantrel_renderer::RenderContext> whole = vantrel_renderer::render_context_create(
      vantrel_renderer::RenderSurface{window.instance, whole_surface, nullptr, kW, kH}, {window.health, 2403});
  std::shared_ptr<gpu::recording::RecordingInstance> recording = [] {
    gpu::recording::Options o;
    o.keeps_frames = true;
    o.moves_shown = true;
    return std::make_shared<gpu::recording::RecordingInstance>(o);
  }();
  Result<vantrel_renderer::RenderContext> counted = vantrel_renderer::render_context_create(
      vantrel_renderer::RenderSurface{recording, *recording->create_headless_surface(), nullptr, kW, kH},
      {window.health, 2404});
  std::uint64_t presented = 0;  // by the last frame

  explicit KeptFrames(std::unique_ptr<VantrelWidget> widget) : window(kW, kH, std::move(widget)) {}

  /// Whether the frame built from the last equals the frame drawn whole.
  bool frame() {
    vantrel_renderer::ControllerSceneSource source(*window.controller, {1, 1, 1}, window.payloads);
    vantrel_renderer::RenderFrameRequest r;
    r.scene = vantrel_renderer::frame_prepare_scene(window.cache, source, vantrel_renderer::Clock::now());
    vantrel_renderer::renderer_render_frame(*window.context->renderer, r);
    whole->renderer->damage.invalidate();
    vantrel_renderer::renderer_render_frame(*whole->renderer, r);
    recording->journal()->clear();
    vantrel_renderer::renderer_render_frame(*counted->renderer, r);
    presented = recording->journal()->total(gpu::recording::CallKind::Present);
    auto read = [](vantrel_renderer::RenderContext& c, gpu::Surface& s) {
      auto shown = s.acquire();
      return *c.renderer->device->read_texture(*shown.texture);
    };
    const auto kept = read(*window.context, *window.surface), drawn = read(*whole, *whole_surface);
    if (kept.size() != drawn.size()) return false;
    // A copy keeps a rule's edge as it was drawn a few pixels away: its
    // coverage may round a level apart from the same edge drawn here.
    for (std::size_t i = 0; i < kept.size(); ++i)
      if (std::abs(int(kept[i]) - int(drawn[i])) > 1) return false;
    return true;
  }
};

// A wheel turn as the window's handler passes it on: the hours, the events
// and the current-time line move; the hour column's band, the page's ground
// and the rules beside the hours stand still. Each frame copies what moved,
// presents little more than the strip it uncovers, and equals the frame
// drawn whole.
TEST(DayViewPixels, AWheelScrollCopiesWhatMovedAndEqualsAWholeDraw) {
  const char* zone = "Europe/Paris";
  auto store = vantrel_calendar::testing::store_with_events(
      zone, local_ms(zone, 2025, 1, 8, 10, 30), "#ff0000",
      {timed_event("e", "c1", local_ms(zone, 2025, 1, 8, 10, 0), local_ms(zone, 2025, 1, 8, 11, 0), "Standup"),
       timed_event("f", "c1", local_ms(zone, 2025, 1, 8, 14, 0), local_ms(zone, 2025, 1, 8, 15, 30), "Review")});
  auto widget = std::make_unique<VantrelCalendarDay>();
  widget->state.grid.store = store.shared();
  widget->show_date(ymd(2025, 1, 8));
  KeptFrames k(std::move(widget));
  ASSERT_TRUE(k.window.context && k.whole && k.counted) << "no renderer";
  ASSERT_TRUE(k.frame());
  const float notch = 2.0f * 36.0f / float(kH);
  for (int n = 0; n < 12; ++n) {
    const float delta = n < 6 ? notch : -notch;
    ASSERT_TRUE(vantrel_controller::controller_scroll_at(*k.window.controller, {0.3f, -0.2f}, delta).moved)
        << "notch " << n;
    EXPECT_TRUE(k.frame()) << "notch " << n << ": the frame differs from the frame drawn whole";
    EXPECT_LT(double(k.presented), 0.15 * kW * kH) << "notch " << n << ": " << k.presented << " pixels presented";
  }
}

// The minute tick paints the whole view again: the frame it makes presents
// the current-time line's strip while the line is in sight, nothing while the
// line is scrolled out of sight, and equals the frame drawn whole.
TEST(DayViewPixels, AMinuteTickPresentsTheCurrentTimeLinesStripAlone) {
  // The header's buttons draw their icons, as in the window.
  ASSERT_TRUE(vantrel_icon::icon_catalog_register(vantrel_icon::builtin_icon_catalog()).has_value());
  const char* zone = "Europe/Paris";
  struct Case {
    const char* what;
    float first_hour;  // at the top of the view when it is first drawn
    bool line_in_sight;
  };
  for (const Case& c : {Case{"the line in sight", -1, true}, Case{"the evening in sight", 17, false}}) {
    SCOPED_TRACE(c.what);
    auto clock = std::make_shared<vantrel_calendar::testing::ManualClock>();
    clock->utc = calendar_time::UtcTime{std::chrono::milliseconds{local_ms(zone, 2025, 1, 8, 10, 30) + 30'000}};
    day_source::test::TestDaySource store{clock};
    store.set_time_zone(zone);
    store.set_calendars({day_source::test::calendar("c1", "#ff0000")});
    store.put(timed_event("e", "c1", local_ms(zone, 2025, 1, 8, 10, 0), local_ms(zone, 2025, 1, 8, 11, 0), "Standup"));
    auto widget = std::make_unique<VantrelCalendarDay>();
    VantrelCalendarDay* view = widget.get();
    view->state.grid.store = store.shared();
    view->show_date(ymd(2025, 1, 8));
    if (c.first_hour >= 0) view->state.grid.scroll_hours = c.first_hour;
    KeptFrames k(std::move(widget));
    ASSERT_TRUE(k.window.context && k.whole && k.counted) << "no renderer";
    ASSERT_TRUE(k.frame());

    const LayoutContext viewport{float(kW), float(kH), 1};
    const auto g = vantrel_calendar::time_grid_geometry({0, 0, 2, 2}, viewport, 0, view->state.grid.scroll_hours, 1.0f);
    const float now_hour = 10.5f + 1.0f / 120, next_hour = now_hour + 1.0f / 60;
    ASSERT_EQ(std::abs(g.hour_y(now_hour)) < 0.95f, c.line_in_sight);
    clock->advance(std::chrono::minutes{1});
    ASSERT_TRUE(vantrel_controller::controller_advance_animations(*k.window.controller, clock->monotonic_now()))
        << "the view asked for no minute tick";
    EXPECT_TRUE(k.frame()) << "the frame after the tick differs from the frame drawn whole";
    if (!c.line_in_sight) {
      EXPECT_EQ(k.presented, 0u) << "a tick with the line out of sight presented pixels";
      continue;
    }
    // The rows the line, its dot and its time label cover where it was and a
    // minute on (the dot is some 16 pixels across), and an edge pixel either side.
    const int moved_rows = std::abs(k.window.row(g.hour_y(next_hour)) - k.window.row(g.hour_y(now_hour)));
    EXPECT_GT(k.presented, 0u) << "the current-time line moved unseen";
    EXPECT_LE(double(k.presented), double(kW) * (moved_rows + 32 + 2)) << k.presented << " pixels presented";
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar_day
