// The day view under the controller's frame timing: it asks for frames only
// at the wall clock's minute boundaries, and only while it shows today.

#include <gtest/gtest.h>

#include <algorithm>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_controller/timing.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_widgets/vantrelCalendar/time_grid/tests/test_day_source.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/manual_clock.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_day/vantrel_calendar_day.h"

namespace qim::vantrel_widgets::vantrel_calendar_day {
namespace {

using namespace std::chrono_literals;
using day_source::test::ymd;

// The loop plays the window's part in steps of 100 ms: it ticks when the view's deadline is due
// and counts how often the scene turns dirty.
TEST(DayViewFrames, RenderedOncePerMinuteBoundaryOnTodayAndNeverOnOtherDays) {
  struct Case {
    calendar_time::Date shown;
    std::chrono::seconds span;
    int frames;
  };
  // The clock starts at 14:00:10 on 8 January in Tokyo, so within 180 s the minute boundaries fall
  // at 50, 110 and 170 s, which makes 3 frames. The 9th is not today and gets none.
  for (const Case& k : {Case{ymd(2025, 1, 9), 5s, 0}, Case{ymd(2025, 1, 9), 180s, 0}, Case{ymd(2025, 1, 8), 180s, 3}}) {
    SCOPED_TRACE(k.span.count());
    auto clock = std::make_shared<vantrel_calendar::testing::ManualClock>();
    clock->utc = calendar_time::UtcTime{
        std::chrono::milliseconds{day_source::test::local_ms("Asia/Tokyo", 2025, 1, 8, 14, 0)} + 10s};
    day_source::test::TestDaySource store{clock};
    store.set_time_zone("Asia/Tokyo");
    auto widget = std::make_unique<VantrelCalendarDay>();
    widget->state.grid.store = store.shared();
    widget->show_date(k.shown);

    const LayoutContext viewport{800, 600, 1};
    auto c = vantrel_controller::controller_new(viewport);
    // The controller reads the same steady clock the loop advances, so no real time passes.
    c->clock = [clock] { return clock->steady; };
    const WidgetId id = vantrel_controller::controller_insert_widget(*c, std::nullopt, {0, 0, 2, 2}, {}, std::move(widget));
    // The first build happens before the count starts, so it is not taken for a minute's frame.
    vantrel_controller::controller_build_scene(*c);
    // The entry is looked up afresh on each call, so no reference is held across a tick or a
    // build.
    const auto entry = [&]() -> vantrel_controller::MountedWidget& {
      return *std::find_if(c->entries.begin(), c->entries.end(), [&](const auto& e) { return e.id == id; });
    };
    int frames = 0;
    for (auto t = 0ms; t < k.span; t += 100ms) {
      clock->advance(100ms);
      const Instant now = clock->steady;
      const auto due = vantrel_controller::controller_entry_deadline(*c, entry());
      if (due && *due <= now + vantrel_controller::kFrameHorizon) vantrel_controller::controller_tick(*c, now);
      if (entry().widget_scene_dirty) {
        ++frames;
        // Building settles the dirty scene; otherwise the same change would be counted again at
        // the next step.
        vantrel_controller::controller_build_scene(*c);
      }
    }
    EXPECT_EQ(frames, k.frames);
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar_day
