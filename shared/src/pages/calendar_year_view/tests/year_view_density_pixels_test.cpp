// A year view drawn through the OpenGL renderer over a store whose density
// came from the loopback calendar service: the busy day is tinted in its
// calendar's colour, an idle day beside it is not.

#include <gtest/gtest.h>

#include <chrono>

#include "widget_adapters/calendar_day_source/store_day_source.h"
#include "core/calendar_store/tests/test_rows.h"
#include "core/horlane/tests/client_fixture.h"
#include "calendar_year_loading/density_load.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/gl_window.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_year/vantrel_calendar_year.h"

namespace qim_app_shared::calendar_year_loading {
namespace {

using namespace std::chrono;
namespace db = qim_app_shared::core::calendar_store;
namespace year_view = qim::vantrel_widgets::vantrel_calendar_year;
using qim::vantrel_widgets::LayoutContext;
using qim::vantrel_widgets::vantrel_calendar::testing::GlWindow;
using qim::vantrel_widgets::vantrel_calendar::testing::ManualClock;

constexpr std::uint32_t kW = 800, kH = 700;

using YearViewDensity = core::horlane::testing::ServiceClientFixture;

TEST_F(YearViewDensity, BusyDaysFromTheServiceAreTinted) {
  // Three events on Tuesday 3 March 2026 (UTC), none on the 4th.
  for (int h : {9, 11, 14}) {
    tavik::testing::FakeTexts row(36);
    row[0] = "ev-" + std::to_string(h);
    row[1] = "cal-0";
    row[4] = "confirmed";
    row[5] = "default";
    row[9] = std::to_string(db::test::utc_ms(2026, 3, 3, h));
    row[10] = std::to_string(db::test::utc_ms(2026, 3, 3, h + 1));
    service.add_event(row);
  }
  auto clock = std::make_shared<ManualClock>();
  clock->utc = db::UtcTime{milliseconds{db::test::utc_ms(2026, 6, 15, 12)}};
  auto store = db::CalendarHandle::create(clock);
  store.set_time_zone("UTC");
  store.set_calendars({db::test::listed_calendar("cal-0", "owner", "#ff0000")});

  DensityLoadRequest request{client().credentials,
                             "UTC",
                             "fp",
                             {{{year{2026} / January / 1, year{2027} / January / 1}, {{"cal-0", ""}}}},
                             store.revision()};
  auto result = load_density_windows(request);
  ASSERT_TRUE(result) << result.error();
  ASSERT_EQ(apply_density_load_result(store, *result, "fp"), DensityApplication::Applied);

  year_view::VantrelCalendarYear::Options o;
  o.store = qim_app_shared::widget_adapters::day_source_of(store);
  o.density = year_view::DensityUse::On;
  o.clock = clock;
  auto widget = std::make_unique<year_view::VantrelCalendarYear>(std::move(o));
  GlWindow window(kW, kH, std::move(widget));
  ASSERT_TRUE(window.context) << window.context.error().message;
  window.frame();
  ASSERT_FALSE(window.health->lost_reason());

  // The widget is the whole window and shows 2026 from its top, so block
  // pixels are window pixels. March 2026 starts on a Sunday (6).
  const LayoutContext viewport{float(kW), float(kH), 1};
  const auto layout = year_view::year_layout(2.0f, viewport, 1.0f);
  const auto march = year_view::month_grid(layout, 2);
  // The cell's lower left corner, away from its right-aligned number.
  auto sample = [&](unsigned day) {
    const auto c = year_view::day_cell(march, 6, day);
    return window.rgb(c.left + c.width() / 4, c.bottom - c.height() / 4);
  };
  const auto busy = sample(3), idle = sample(4);
  // Three events at the style's 0.3 give one swatch of alpha 1 - 0.7^3 = 0.657 in red.
  EXPECT_GT(busy[0], 200) << busy[0] << "," << busy[1] << "," << busy[2];
  EXPECT_LT(busy[1], idle[1] - 60) << "green drops under the red tint";
  EXPECT_LT(busy[2], idle[2] - 60);
  EXPECT_LT(std::abs(idle[0] - idle[1]), 20) << "the idle day keeps its neutral fill";
}

}  // namespace
}  // namespace qim_app_shared::calendar_year_loading
