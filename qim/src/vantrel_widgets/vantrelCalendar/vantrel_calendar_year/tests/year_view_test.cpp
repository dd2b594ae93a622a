/*
 * Checks the geometry of the year layout, then drives a year view without a window: tests paint it
 * into a display list, set its public fields, scroll or tap it, and read back its state and
 * retained lists. The view tests paint before they scroll, since the paint lays out year_height,
 * their unit of scrolling. Expected positions come from year_layout and month_grid, which the
 * view's hit test uses too. Each test builds its own view, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_year/tests/year_fixture.h"

namespace qim::vantrel_widgets::vantrel_calendar_year {
namespace {

using day_source::test::ymd;
using testing::kViewport;
using testing::widget_rect;
using testing::YearFixture;

// The limit counts logical pixels: at scale 2, 1099 of them are 2198 physical pixels and must
// still give three columns.
TEST(YearLayout, FourColumnsFrom1100LogicalPixels) {
  struct Case {
    float px, scale;
    int columns;
  } cases[] = {{1099, 1, 3}, {1100, 1, 4}, {1099, 2, 3}, {1100, 2, 4}, {600, 1, 3}};
  for (const Case& c : cases) {
    const LayoutContext v{4096.0f, 2048.0f, c.scale};
    EXPECT_EQ(year_layout(c.px * 2.0f * c.scale / v.width, v, 1.0f).columns, c.columns) << c.px << " @" << c.scale;
  }
}

TEST(YearLayout, DayCellsFollowTheMonthsFirstWeekday) {
  const YearLayout l = year_layout(widget_rect(1100).width, kViewport, 1.0f);
  const MonthGrid feb = month_grid(l, 1);  // February 2026 starts on a Sunday
  // With Monday as 0, Sunday is 6: day 1 has index 6 + 1 - 1 = 6, the end of the first row, and
  // day 2 has index 7, the start of the second.
  const PixelBox first = day_cell(feb, 6, 1), second = day_cell(feb, 6, 2);
  EXPECT_EQ(first.left, feb.column_edges[6]);
  EXPECT_EQ(second.left, feb.month.left);
  EXPECT_EQ(second.top, first.bottom);
  // The grid keeps six rows even here, where 6 blank cells and 28 days need only five.
  EXPECT_EQ(feb.row_edges[6], feb.month.bottom);
}

// A view already painted once, so year_height is set. Member order matters: f must exist before
// view is made from it, and rect before the constructor's body paints.
struct Painted {
  YearFixture f;
  VantrelCalendarYear view;
  Rect rect = widget_rect(1100);
  explicit Painted(DensityUse density = DensityUse::On) : view(f.view(density)) { paint(); }
  void paint() {
    DisplayList out;
    view.render(out, rect, kViewport);
  }
};

TEST(YearView, DensityYearsStopAt2000And2099) {
  Painted p;
  const float h = p.view.year_height;
  ASSERT_GT(h, 0.0f);
  p.view.base_year = 2000;
  p.view.scroll_offset = 0.3f * h;
  // 0.3 - 5 puts the offset at -4.7 year heights: four whole years come off, 1996 is clamped to
  // 2000, and the remaining -0.7 is dropped because nothing lies above the lowest year.
  p.view.scroll_by(-5.0f * h, kViewport);
  EXPECT_EQ(p.view.base_year, 2000);
  EXPECT_EQ(p.view.scroll_offset, 0.0f) << "2000's top at the widget's top";

  p.view.base_year = 2098;
  p.view.scroll_by(7.0f * h, kViewport);
  EXPECT_EQ(p.view.base_year, 2099);
  EXPECT_FLOAT_EQ(p.view.scroll_offset, std::max(h - p.rect.height, 0.0f)) << "2099's end at the widget's bottom";
}

TEST(YearView, ScrollingOneYearRaisesTheBaseYearAndIsNoShift) {
  Painted p;
  const int base = p.view.base_year;
  const float h = p.view.year_height;
  p.view.scroll_by(0.25f * h, kViewport);
  ASSERT_TRUE(p.view.scroll_report && p.view.scroll_report->moved);
  const float offset = p.view.scroll_offset;
  // The offset reaches 1.25 year heights, so one height moves into base_year and 0.25 stays. The
  // distance is then almost zero although the years on show changed, which is why moved must be
  // false.
  p.view.scroll_by(h, kViewport);
  EXPECT_EQ(p.view.base_year, base + 1);
  EXPECT_NEAR(p.view.scroll_offset, offset, 1e-5f);
  ASSERT_TRUE(p.view.scroll_report);
  EXPECT_FALSE(p.view.scroll_report->moved);
  EXPECT_NEAR(p.view.scroll_report->distance[1], 0.0f, 1e-5f);
  EXPECT_FALSE(p.view.take_own_shift()) << "a new base year repaints";
}

TEST(YearView, VisibleYearsAreReportedAndSpanNegativeYearsWithoutDensity) {
  YearFixture f;
  VantrelCalendarYear::Options o;
  std::pair<int, int> seen{};
  o.on_visible_years = [&](int a, int b) { seen = {a, b}; };
  o.clock = f.clock;
  VantrelCalendarYear view(std::move(o));
  DisplayList out;
  view.render(out, widget_rect(1100), kViewport);
  view.base_year = 1;
  // From year 1, -2.5 year heights take two whole years off, giving base year -1 and offset -0.5.
  // The end of the year before shows above it, hence -2; year 0 counts as a year.
  view.scroll_by(-2.5f * view.year_height, kViewport);
  EXPECT_EQ(seen.first, -2);
}

TEST(YearView, ScrollingWithinThePreparedYearsReusesEveryList) {
  Painted p;
  const RetainedYears first = p.view.retained_years();
  ASSERT_GT(first.built, 0u);
  p.view.scroll_by(0.1f * p.view.year_height, kViewport);
  // Asked before the next paint, while the last painted position is still the one to compare with.
  EXPECT_TRUE(p.view.take_own_shift());
  p.paint();
  const RetainedYears second = p.view.retained_years();
  EXPECT_EQ(second.built, first.built);
  EXPECT_EQ(second.reused - first.reused, second.years.size());
}

// Collects the texts of a list, its layers and their retained lists, at any depth. The pointers
// reach into those lists, which must outlive the result.
std::vector<const TextPrimitive*> texts_in(const DisplayList& list) {
  std::vector<const TextPrimitive*> out;
  std::function<void(const DisplayList&)> walk = [&](const DisplayList& l) {
    for (const auto& t : l.texts) out.push_back(&t);
    for (const auto& layer : l.layers) {
      walk(layer.list);
      if (layer.retained && layer.retained->list) walk(*layer.retained->list);
    }
  };
  walk(list);
  return out;
}

TEST(YearView, ADarkSwatchTurnsItsDayNumberWhiteAndRebuildsOnlyThatYear) {
  Painted p;
  const RetainedYears before = p.view.retained_years();
  p.f.density("dark", ymd(2026, 3, 3), {20});
  p.paint();
  const RetainedYears after = p.view.retained_years();
  EXPECT_EQ(after.built, before.built + 1) << "2026 alone";
  const RetainedYear* y2026 = nullptr;
  for (const auto& y : after.years) {
    if (y.year == 2026) y2026 = &y;
  }
  ASSERT_TRUE(y2026);
  int white = 0;
  for (const TextPrimitive* t : texts_in(*y2026->list)) {
    if (t->colour == 0xffffffffu) {
      ++white;
      EXPECT_EQ(t->text, "3");
    }
  }
  EXPECT_EQ(white, 1);
}

TEST(YearView, EveryMiniMonthHasWeekdayNamesBetweenItsTitleAndItsGrid) {
  for (float width : {1100.0f, 420.0f}) {
    SCOPED_TRACE(width);
    YearFixture f;
    VantrelCalendarYear view = f.view(DensityUse::On);
    const Rect rect = widget_rect(width);
    DisplayList out;
    view.render(out, rect, kViewport);
    const RetainedYears years = view.retained_years();
    ASSERT_FALSE(years.years.empty());
    const YearLayout l = year_layout(rect.width, kViewport, 1.0f);
    const MonthGrid march = month_grid(l, 2);
    EXPECT_LT(march.weekday_top, march.grid_top);
    EXPECT_GT(march.weekday_top, march.month.top);
    // Seven names a month, Monday first: whole short names where they fit,
    // else their first letters.
    std::map<std::string, int> seen;
    for (const TextPrimitive* t : texts_in(*years.years.front().list)) ++seen[t->text];
    // Monday decides which form the year uses and the names checked below must agree, so mixing
    // whole names and letters fails.
    const bool whole = seen["Mon"] == 12;
    for (const char* name : {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}) {
      if (whole) {
        EXPECT_EQ(seen[name], 12) << name;
      }
    }
    if (!whole) {
      EXPECT_EQ(seen["M"], 12);
      EXPECT_EQ(seen["T"], 24);
      EXPECT_EQ(seen["S"], 24);
    }
    EXPECT_EQ(width >= 1100.0f, whole) << "names fit wide months and are cut to letters in narrow ones";
  }
}

TEST(YearView, ATapSelectsTheDayUnderItAndNotTheCellsAroundTheMonth) {
  Painted p;
  const YearLayout l = year_layout(p.rect.width, kViewport, 1.0f);
  // The block date_at builds for the base year at offset 0. BlockPixels works relative to the
  // block's centre, so the lambda adds block_y back; x needs nothing, as the centre is at 0.
  const BlockPixels px(Rect{0, p.rect.max_y() - l.year_height * 0.5f, p.rect.width, l.year_height}, kViewport);
  const float block_y = p.rect.max_y() - l.year_height * 0.5f;
  auto centre = [&](int month, unsigned first_weekday, unsigned day) {
    const PixelBox c = day_cell(month_grid(l, month), first_weekday, day);
    return std::pair{px.x((c.left + c.right) * 0.5f), block_y + px.y((c.top + c.bottom) * 0.5f)};
  };
  // April 2026 starts on a Wednesday (2): day 31 would be the cell after the 30th.
  const auto [x30, y30] = centre(3, 2, 30);
  const auto [x31, y31] = centre(3, 2, 31);
  // Day 31 falls in row 4, column 4, where date_at gets 4 + 1 + 28 - 2 = 31. April has no such
  // day, so the selection is kept.
  EXPECT_FALSE(p.view.tap(x31, y31, p.rect, kViewport));
  EXPECT_EQ(p.view.selected_date, ymd(2026, 6, 15)) << "today stays selected";
  EXPECT_TRUE(p.view.tap(x30, y30, p.rect, kViewport));
  EXPECT_EQ(p.view.selected_date, ymd(2026, 4, 30));
  const auto [x0, y0] = centre(3, 2, 0 + 1);
  // The first column of the first row gives 0 + 1 + 0 - 2 = -1, which is no day.
  EXPECT_FALSE(p.view.tap(px.x(month_grid(l, 3).month.left + 1), y0, p.rect, kViewport)) << "before the 1st";
  (void)x0;
}

// A go-to-today shows today's year with today's month row second (today in
// the first row: one row of the previous year above it). The year page
// opened from a month far from today shows that month's year with the month
// in view, the selected day kept; a go-to-today in the same frame wins.
TEST(YearView, GoToTodayOrADayAskedForByAnotherViewShowsItsYearAndMonth) {
  struct Case {
    const char* name;
    bool show_date, go_to_today;
    int year;
    int month_row;  // the row of month grids brought to the second row's place
  };
  const YearLayout l = year_layout(widget_rect(1100).width, kViewport, 1.0f);
  // With four columns, February is in row 1 / 4 = 0 and December in row 11 / 4 = 2. Less one, the
  // expected offsets are -1 row, showing a row of the year before, and +1 row.
  const Case cases[] = {{"go-to-today", false, true, 2026, 1 / l.columns},
                        {"a day of December 2027", true, false, 2027, 11 / l.columns},
                        {"both", true, true, 2026, 1 / l.columns}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YearFixture f;
    f.clock->utc = calendar_time::UtcTime{std::chrono::milliseconds{day_source::test::utc_ms(2026, 2, 10, 12)}};
    VantrelCalendarYear::Options o;
    o.store = f.store.shared();
    o.view = vantrel_calendar::CalendarViewHandle(f.clock);
    vantrel_calendar::CalendarViewHandle shared = o.view;
    VantrelCalendarYear view(std::move(o));
    view.base_year = 2030;
    view.selected_date = ymd(2026, 5, 3);
    if (c.show_date) shared.request_show_date(std::chrono::sys_days{ymd(2027, 12, 1)});
    if (c.go_to_today) shared.request_jump_to_today();
    DisplayList out;
    view.render(out, widget_rect(1100), kViewport);
    EXPECT_EQ(view.base_year, c.year);
    EXPECT_EQ(view.selected_date, c.go_to_today ? ymd(2026, 2, 10) : ymd(2026, 5, 3));
    EXPECT_FLOAT_EQ(view.scroll_offset, (c.month_row - 1) * (l.month_height + l.row_gap) * 2.0f / kViewport.height);
    // Taken once.
    view.base_year = 2030;
    // This also covers the case with both requests: the losing show-date must not take effect one
    // paint late.
    view.render(out, widget_rect(1100), kViewport);
    EXPECT_EQ(view.base_year, 2030);
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar_year
