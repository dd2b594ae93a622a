/*
 * Checks how a day's stored rows become boxes and band rows, where those land, and which one lies
 * under a point. The tests of lanes and box heights feed in bare items; the others put rows in a
 * GridFixture and build the items for one date. Where points are looked up, the geometry is
 * computed from the same widget and viewport that the lookup receives, so the points hit the
 * rectangles meant.
 */
#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelCalendar/text_contrast/text_contrast.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/grid_style.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/tests/grid_fixture.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_geometry.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

using testing::GridFixture;
using day_source::test::day_event;
using day_source::test::private_event;
using day_source::test::timed_event;
using day_source::test::ymd;

const LayoutContext kViewport{800, 600, 1};
const Rect kLocal{0, 0, 2, 2};

MonthColourSet style_with_default(float r, float g, float b) {
  MonthColourSet s;
  grid_style::default_event_colour(s) = {r, g, b};
  return s;
}

// Lanes and box heights are tested by hours alone, so these items share one label and key.
TimedItem item(float start, float end) { return TimedItem{"", EventKey{EventKey::Event{""}}, start, end}; }

// Spans are listed by start. In the long-event case 8-12 keeps one cluster open: 9-10 takes lane
// 1, 11-12 takes that lane again once it is free, and 12-13 starts just as the cluster ends, so it
// stands alone with a count of 1.
TEST(AssignEventLanes, ClustersAndReusesLanes) {
  struct Case {
    const char* name;
    std::vector<std::pair<float, float>> spans;
    std::vector<EventLane> want;
  };
  const Case cases[] = {
      {"touching events are separate clusters", {{9, 10}, {10, 11}}, {{0, 1}, {0, 1}}},
      {"third reuses the first lane", {{9, 10}, {9.5f, 11}, {10, 10.5f}}, {{0, 2}, {1, 2}, {0, 2}}},
      {"a long event keeps the cluster open", {{8, 12}, {9, 10}, {11, 12}, {12, 13}}, {{0, 2}, {1, 2}, {1, 2}, {0, 1}}},
      {"three at once", {{9, 10}, {9, 10}, {9, 10}}, {{0, 3}, {1, 3}, {2, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TimedItem> items;
    for (auto [s, e] : c.spans) items.push_back(item(s, e));
    EXPECT_EQ(assign_event_lanes(items), c.want);
  }
}

// Rows are added out of order to show the sorting: at equal starts the earlier end comes first. A
// row of no length is given a quarter of an hour, so 10:00 to 10:00 is labelled up to 10:15 and
// ends at hour 10.25.
TEST(TimeGridItems, LabelsTimedEventsWithTheirTimes) {
  GridFixture f;
  f.add_timed("zero", 2025, 1, 8, 10, 0, 10, 0, "Standup");
  f.add_timed("prefix", 2025, 1, 8, 9, 30, 10, 0, "Standup");
  f.add_timed("late", 2025, 1, 8, 9, 30, 11, 0, "Alpha");
  const TimeGridItems items = build_time_grid_items(f.state, ymd(2025, 1, 8), MonthColourSet{});
  ASSERT_EQ(items.timed.size(), 3u);
  EXPECT_TRUE(items.all_day.empty());
  // Sorted by start, then end.
  EXPECT_EQ(items.timed[0].label, "09:30\u201310:00 - Standup");
  EXPECT_EQ(items.timed[1].label, "09:30\u201311:00 - Alpha");
  EXPECT_EQ(items.timed[2].label, "10:00\u201310:15 - Standup");
  EXPECT_FLOAT_EQ(items.timed[2].start_hour, 10.0f);
  EXPECT_FLOAT_EQ(items.timed[2].end_hour, 10.25f);
  EXPECT_EQ(items.timed[2].key, EventKey{EventKey::Event{"zero"}});
}

// One stored row from 22:00 to 02:00 is found from either date. It goes to the band although it is
// timed, so its all_day flag stays false and the other two flags tell which edge of the day it
// runs over.
TEST(TimeGridItems, EventsAcrossMidnightSitInTheBandOfBothDays) {
  GridFixture f;
  f.add(timed_event("night", "c1", f.at(2025, 1, 7, 22), f.at(2025, 1, 8, 2), "Night shift"));
  struct Case {
    Date day;
    bool starts_before, ends_after;
  };
  for (const Case& c : {Case{ymd(2025, 1, 7), false, true}, Case{ymd(2025, 1, 8), true, false}}) {
    const TimeGridItems items = build_time_grid_items(f.state, c.day, MonthColourSet{});
    ASSERT_EQ(items.all_day.size(), 1u);
    EXPECT_TRUE(items.timed.empty());
    EXPECT_EQ(items.all_day[0].starts_before, c.starts_before);
    EXPECT_EQ(items.all_day[0].ends_after, c.ends_after);
    EXPECT_FALSE(items.all_day[0].all_day);
  }
}

TEST(TimeGridItems, ColoursKeysAndFlagsComeFromTheRow) {
  GridFixture f;
  f.add_timed("red", 2025, 1, 8, 9, 0, 10, 0, "Red", "c1");
  f.add_timed("plain", 2025, 1, 8, 11, 0, 12, 0, "Plain", "plain");
  f.add(private_event("secret", "shared", f.at(2025, 1, 8, 13), f.at(2025, 1, 8, 14)));
  f.add(day_event("hol", "plain", "2025-01-08", "2025-01-09", "Holiday"));
  const TimeGridItems items = build_time_grid_items(f.state, ymd(2025, 1, 8), style_with_default(0.1f, 0.2f, 0.9f));
  ASSERT_EQ(items.timed.size(), 3u);
  EXPECT_EQ(items.timed[0].colour, (day_source::LinearRgb{1, 0, 0}));
  EXPECT_EQ(items.timed[1].colour, (day_source::LinearRgb{0.1f, 0.2f, 0.9f}));
  EXPECT_EQ(items.timed[1].text_colour, contrast_text_colour({0.1f, 0.2f, 0.9f}));
  // A row the user may not read is keyed as an occurrence, never by its id.
  EXPECT_EQ(items.timed[2].key,
            (EventKey{EventKey::Busy{"shared", f.at(2025, 1, 8, 13), f.at(2025, 1, 8, 14), false}}));
  EXPECT_EQ(items.timed[2].label, "13:00\u201314:00 - Busy");
  ASSERT_EQ(items.all_day.size(), 1u);
  EXPECT_TRUE(items.all_day[0].all_day);
  // The end date 2025-01-09 is exclusive, so the holiday does not run on past the 8th.
  EXPECT_FALSE(items.all_day[0].starts_before || items.all_day[0].ends_after);
}

// Paris sets its clocks back on this date, so the day lasts 25 hours and 22:00 comes 23 hours
// after midnight. Hours must follow the wall clock; elapsed time would put the box at 23.
TEST(TimeGridItems, BoxesOnAClockChangeDaySitBetweenTheirHourLines) {
  GridFixture f;
  f.add_timed("late", 2024, 10, 27, 22, 0, 23, 0);
  const TimeGridItems items = build_time_grid_items(f.state, ymd(2024, 10, 27), MonthColourSet{});
  ASSERT_EQ(items.timed.size(), 1u);
  EXPECT_FLOAT_EQ(items.timed[0].start_hour, 22.0f);
  EXPECT_FLOAT_EQ(items.timed[0].end_hour, 23.0f);
}

TEST(EventAtPoint, FindsBandRowsAndBoxesButNotTheOverflowRow) {
  GridFixture f;
  f.state.grid.shown_day = ymd(2025, 1, 8);
  for (int i = 0; i < 5; ++i) {
    f.add(day_event("d" + std::to_string(i), "c1", "2025-01-08", "2025-01-09", "Day " + std::to_string(i)));
  }
  f.add_timed("a", 2025, 1, 8, 9, 0, 10, 0);
  f.add_timed("b", 2025, 1, 8, 9, 30, 11, 0);
  const TimeGridGeometry g = time_grid_geometry(kLocal, kViewport, 5, f.state.grid.scroll_hours, 1.0f);
  // Five all-day events get four rows: three show events and the fourth stands for the other two,
  // so a point on it names no event.
  EXPECT_EQ(g.band_rows, 4u);
  const TimeGridItems items = build_time_grid_items(f.state, f.state.date(), MonthColourSet{});
  for (std::size_t i = 0; i < 3; ++i) {
    const Rect row = g.band_row(i, kViewport);
    EXPECT_EQ(event_at_point(f.state, row.x, row.y, kLocal, kViewport), items.all_day[i].key);
  }
  const Rect overflow = g.band_row(3, kViewport);
  EXPECT_EQ(event_at_point(f.state, overflow.x, overflow.y, kLocal, kViewport), std::nullopt);

  // 09:30 in the left lane is "a", in the right lane "b"; 10:30 on the left is empty.
  const float left = g.area_left + 0.01f, right = g.area_right - 0.01f;
  // At 9.75 both events run side by side; at 10.5 only b does, and it still keeps to the right
  // lane.
  EXPECT_EQ(event_at_point(f.state, left, g.hour_y(9.75f), kLocal, kViewport), (EventKey{EventKey::Event{"a"}}));
  EXPECT_EQ(event_at_point(f.state, right, g.hour_y(9.75f), kLocal, kViewport), (EventKey{EventKey::Event{"b"}}));
  EXPECT_EQ(event_at_point(f.state, left, g.hour_y(10.5f), kLocal, kViewport), std::nullopt);
  EXPECT_EQ(event_at_point(f.state, g.gutter.x, g.hour_y(9.75f), kLocal, kViewport), std::nullopt);
}

TEST(TimedBoxRect, ShortBoxesKeepAMinimumHeightAndStayInTheBody) {
  const TimeGridGeometry g = time_grid_geometry(kLocal, kViewport, 0, 9.0f, 1.0f);
  EXPECT_NEAR(g.hour_y(8.65f), g.body.max_y(), 1e-5f) << "the offset's hour sits 0.35 hours below the top";
  const EventLane one{0, 1};
  const auto five_minutes = timed_box_rect(g, item(10, 10 + 5.0f / 60), one, kViewport, 10.0f);
  ASSERT_TRUE(five_minutes);
  EXPECT_NEAR(kViewport.units_to_px_y(five_minutes->height), 14.0f, 1e-3f);
  // This box starts just above the bottom edge, where its minimum height would cross it, so it is
  // moved up until its lower edge meets the body's.
  const auto at_bottom = timed_box_rect(g, item(16.6f, 16.62f), one, kViewport, 10.0f);
  ASSERT_TRUE(at_bottom);
  EXPECT_NEAR(at_bottom->min_y(), g.body.min_y(), 1e-6f);
  EXPECT_FALSE(timed_box_rect(g, item(17, 18), one, kViewport, 10.0f));
  // Ending exactly at the top edge counts as out of view, since nothing of the box would show.
  EXPECT_FALSE(timed_box_rect(g, item(7, 8.65f), one, kViewport, 10.0f));
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar
