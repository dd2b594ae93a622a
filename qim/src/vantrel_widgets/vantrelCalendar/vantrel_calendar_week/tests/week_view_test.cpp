// The week view painted and tapped headless, its display list read as data.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "calendar_localization/locale_dates.h"
#include "vantrel_widgets/vantrelCalendar/time_grid/tests/test_day_source.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_buttons.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/manual_clock.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_week/vantrel_calendar_week.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_week/week_layout.h"

namespace qim::vantrel_widgets::vantrel_calendar_week {
namespace {

using namespace std::chrono_literals;
using day_source::test::day_event;
using day_source::test::local_ms;
using day_source::test::timed_event;
using day_source::test::ymd;

// A week view on a test store, showing Wednesday 8 January 2025 while the clock stands at noon on
// 3 February, so the shown week is not the current one unless a test moves the clock. `clock` must
// stay declared before `store`, which is built from it.
struct WeekFixture {
  const LayoutContext viewport{1000, 800, 1};
  const Rect local{0, 0, 2, 2};
  std::shared_ptr<vantrel_calendar::testing::ManualClock> clock =
      std::make_shared<vantrel_calendar::testing::ManualClock>();
  day_source::test::TestDaySource store{clock};
  VantrelCalendarWeek view;

  WeekFixture() {
    store.set_time_zone("America/New_York");
    store.set_calendars({day_source::test::calendar("c1", "#00ff00")});
    set_time(2025, 2, 3, 12, 0);
    view.state.grid.store = store.shared();
    view.show_date(ymd(2025, 1, 8));
  }
  std::int64_t at(int y, unsigned m, unsigned d, int h, int mi = 0) const {
    return local_ms("America/New_York", y, m, d, h, mi);
  }
  // Sets the wall time alone, read as New York local time; the steady clock keeps its value.
  void set_time(int y, unsigned m, unsigned d, int h, int mi, int s = 0) {
    clock->utc = calendar_time::UtcTime{std::chrono::milliseconds{at(y, m, d, h, mi)} + std::chrono::seconds{s}};
  }
  DisplayList paint() {
    DisplayList out;
    view.render(out, local, viewport);
    return out;
  }
  // `most_all_day` must be the all-day count of the busiest day in the painted week. With another
  // value the band height differs and the rectangles no longer match what was drawn.
  WeekGeometry geometry(std::size_t most_all_day = 0) {
    return week_geometry(view.state, local, viewport, most_all_day);
  }
};

// Collects a list's own texts first, then those of its layers at any depth, because scrolled
// content sits in a child layer.
std::vector<std::string> texts_in(const DisplayList& list) {
  std::vector<std::string> out;
  std::function<void(const DisplayList&)> walk = [&](const DisplayList& l) {
    for (const TextPrimitive& t : l.texts) out.push_back(t.text);
    for (const LayerPrimitive& layer : l.layers) walk(layer.list);
  };
  walk(list);
  return out;
}

// Matches a whole text, not a part of it, so "Mon 6" is not found inside a longer label.
bool has_text(const DisplayList& list, std::string_view text) {
  const auto all = texts_in(list);
  return std::find(all.begin(), all.end(), text) != all.end();
}

// Covers a Wednesday, the Monday itself and the Sunday, which belongs to the week that began six
// days before, not to the one starting the next day.
TEST(WeekMonday, IsTheMondayOfTheWeek) {
  EXPECT_EQ(week_monday(ymd(2025, 1, 8)), ymd(2025, 1, 6));
  EXPECT_EQ(week_monday(ymd(2025, 1, 6)), ymd(2025, 1, 6));
  EXPECT_EQ(week_monday(ymd(2025, 1, 12)), ymd(2025, 1, 6));
  EXPECT_EQ(week_dates(ymd(2025, 1, 6)).back(), ymd(2025, 1, 12));
}

TEST(WeekView, EmptyWeekShowsTitleDaysGridAndNoEvents) {
  WeekFixture f;
  const DisplayList out = f.paint();
  EXPECT_TRUE(has_text(out, "06 Jan 2025 \u2013 12 Jan 2025"));
  EXPECT_TRUE(has_text(out, "Mon 6"));
  EXPECT_TRUE(has_text(out, "Sun 12"));
  EXPECT_TRUE(has_text(out, "No events"));
  const auto layer = std::find_if(out.layers.begin(), out.layers.end(), [](const LayerPrimitive& l) {
    return l.layer_id == vantrel_calendar::kWeekScrollKind;
  });
  ASSERT_NE(layer, out.layers.end());
  // The hours 0 to 24 give 25 lines, each a quad of four vertices, so 100 in all.
  EXPECT_EQ(layer->list.vertices.size(), 4u * 25) << "one line per hour";
  EXPECT_TRUE(has_text(layer->list, "24:00"));
}

// Each language's column heads and title are its own way of writing those
// dates, not English names in English order.
TEST(WeekView, HeadsAndTitleAreWrittenAsTheLanguageWritesDates) {
  using calendar_localization::format_in_locale;
  for (const char* locale : {"de", "ru", "pl", "cs", "fi", "hi", "bn", "pa", "tr"}) {
    SCOPED_TRACE(locale);
    WeekFixture f;
    // Starts from the English texts and changes the locale alone, so the differences in the dates
    // come from the locale and not from translated words.
    calendar_localization::CalendarTextSet texts = calendar_localization::kEnglishCalendarTexts;
    texts.locale = locale;
    f.view.state.set_texts(texts);
    const DisplayList out = f.paint();
    for (unsigned d = 6; d <= 12; ++d) {
      const date_pattern::DateTimeParts parts{ymd(2025, 1, d), {}, 0, "UTC"};
      EXPECT_TRUE(has_text(out, format_in_locale(locale, "EEEd", parts))) << format_in_locale(locale, "EEEd", parts);
      EXPECT_FALSE(has_text(out, "Mon " + std::to_string(d)));
    }
    const std::string title = format_in_locale(locale, "ddMMMy", {ymd(2025, 1, 6), {}, 0, "UTC"}) + " \u2013 " +
                              format_in_locale(locale, "ddMMMy", {ymd(2025, 1, 12), {}, 0, "UTC"});
    EXPECT_TRUE(has_text(out, title)) << title;
  }
}

// The dates follow one chain: from Wednesday 8 January the next button gives the 15th, the title's
// right edge picks Sunday the 19th, its left edge Monday the 13th, and the previous button the
// 6th. Each step starts from the date the one before left, so their order matters.
TEST(WeekView, ButtonsMoveAWeekAndTheTitlePicksADay) {
  WeekFixture f;
  // The event at 13:00 on the 19th gives the later tap on that day something to scroll to.
  f.store.put(timed_event("sun", "c1", f.at(2025, 1, 19, 13), f.at(2025, 1, 19, 14), "Brunch"));
  f.paint();
  const auto buttons = vantrel_calendar::time_grid_button_rects(f.view.state, f.local, f.viewport);
  EXPECT_TRUE(f.view.tap(buttons.next.x, buttons.next.y, f.local, f.viewport));
  EXPECT_EQ(f.view.state.date(), ymd(2025, 1, 15)) << "the weekday is kept";
  const Rect title = f.geometry().title;
  // The title's edges are probed 0.001 inside, since the outermost points are the ones that stand
  // for Monday and Sunday.
  EXPECT_EQ(f.view.pointer_hover(title.min_x() + 0.001f, title.y, f.local, f.viewport), CursorKind::Arrow);
  EXPECT_TRUE(f.view.tap(title.max_x() - 0.001f, title.y, f.local, f.viewport));
  EXPECT_EQ(f.view.state.date(), ymd(2025, 1, 19));
  EXPECT_FLOAT_EQ(f.view.state.grid.scroll_hours, 13.0f) << "scrolled to that day's first event";
  EXPECT_TRUE(f.view.tap(title.min_x() + 0.001f, title.y, f.local, f.viewport));
  EXPECT_EQ(f.view.state.date(), ymd(2025, 1, 13));
  EXPECT_TRUE(f.view.tap(buttons.prev.x, buttons.prev.y, f.local, f.viewport));
  EXPECT_EQ(f.view.state.date(), ymd(2025, 1, 6));
}

TEST(WeekView, DeadlineTicksOnlyWhileTheCurrentWeekIsShown) {
  WeekFixture f;
  // At 23:59:30 on the week's Sunday the next minute is 30 seconds away. Advancing by 31 seconds
  // lands at 00:00:01 on Monday the 13th, where the shown week is no longer the current one and no
  // deadline is left.
  f.set_time(2025, 1, 12, 23, 59, 30);
  const auto deadline = f.view.next_deadline();
  ASSERT_TRUE(deadline);
  EXPECT_EQ(*deadline - f.clock->steady, 30s);
  f.clock->advance(31s);
  EXPECT_FALSE(f.view.next_deadline()) << "Monday of the next week has begun";
}

TEST(WeekView, ChipsAcrossMidnightPointAcrossTheColumns) {
  WeekFixture f;
  f.store.put(timed_event("night", "c1", f.at(2025, 1, 7, 22), f.at(2025, 1, 8, 2), "Night"));
  const DisplayList out = f.paint();
  // The night event is the one entry in the band on both days, hence a busiest count of 1.
  const WeekGeometry w = f.geometry(1);
  const Rect tue = w.chip(1, 0, f.viewport), wed = w.chip(2, 0, f.viewport);
  // One triangle on each side the event continues: Tuesday's right, Wednesday's left.
  std::vector<QuadVertex> vertices;
  std::size_t indices = 0;
  // Grid lines are quads one pixel thin; the chips' ends are triangles.
  const auto only_lines = [&](const DisplayList& l) {
    if (l.vertices.empty() || l.vertices.size() % 4 != 0) return false;
    for (std::size_t i = 0; i < l.vertices.size(); i += 4) {
      float x0 = l.vertices[i].x, x1 = x0, y0 = l.vertices[i].y, y1 = y0;
      for (std::size_t k = 1; k < 4; ++k) {
        x0 = std::min(x0, l.vertices[i + k].x), x1 = std::max(x1, l.vertices[i + k].x);
        y0 = std::min(y0, l.vertices[i + k].y), y1 = std::max(y1, l.vertices[i + k].y);
      }
      if (x1 - x0 > 2.5f / f.viewport.width && y1 - y0 > 2.5f / f.viewport.height) return false;
    }
    return true;
  };
  // A child layer's content is placed relative to its rectangle's centre.
  std::function<void(const DisplayList&, float)> walk = [&](const DisplayList& l, float dx) {
    if (only_lines(l)) {
      for (const LayerPrimitive& layer : l.layers) walk(layer.list, dx + layer.rect.x);
      return;
    }
    for (QuadVertex v : l.vertices) {
      // Only x is shifted into the view's coordinates, because the checks below compare nothing
      // else.
      v.x += dx;
      vertices.push_back(v);
    }
    indices += l.indices.size();
    for (const LayerPrimitive& layer : l.layers) walk(layer.list, dx + layer.rect.x);
  };
  walk(out, 0);
  // Two triangles of three vertices each: a chip end drawn on a side where the event does not
  // continue would raise the count.
  ASSERT_EQ(vertices.size(), 6u);
  ASSERT_EQ(indices, 6u);
  const float eps = 1e-5f;
  // Positions are compared with a small tolerance, since adding the layer offsets can round.
  const auto tip_at = [&](float x) {
    return std::any_of(vertices.begin(), vertices.end(), [&](const QuadVertex& v) { return std::fabs(v.x - x) < eps; });
  };
  EXPECT_TRUE(tip_at(tue.max_x()));
  EXPECT_TRUE(tip_at(wed.min_x()));
  // No vertex may lie outside the two columns, so neither point spills into a neighbouring day.
  for (const QuadVertex& v : vertices)
    EXPECT_TRUE((v.x >= tue.min_x() - eps && v.x <= tue.max_x() + eps) ||
                (v.x >= wed.min_x() - eps && v.x <= wed.max_x() + eps));
  std::vector<vantrel_calendar::EventKey> tapped;
  f.view.state.on_event = [&](const vantrel_calendar::EventKey& k) { tapped.push_back(k); };
  EXPECT_TRUE(f.view.tap(wed.x, wed.y, f.local, f.viewport));
  EXPECT_EQ(tapped.size(), 1u);
}

TEST(WeekView, BusiestDaySetsTheBandAndOtherPointsSelectNothing) {
  WeekFixture f;
  // Five all-day events on Thursday the 9th. Their end date is exclusive, so none of them reaches
  // Friday, which holds just its own event.
  for (int i = 0; i < 5; ++i)
    f.store.put(day_event("t" + std::to_string(i), "c1", "2025-01-09", "2025-01-10", "T" + std::to_string(i)));
  f.store.put(day_event("fri", "c1", "2025-01-10", "2025-01-11", "Friday"));
  f.store.put(timed_event("mon", "c1", f.at(2025, 1, 6, 9), f.at(2025, 1, 6, 10), "Mon"));
  f.store.put(timed_event("tue", "c1", f.at(2025, 1, 7, 9), f.at(2025, 1, 7, 10), "Tue"));
  const DisplayList out = f.paint();
  // The band has four rows for the five events: T0 to T2 take three and the last reads "+2 more",
  // so T3 and T4 are not drawn.
  EXPECT_TRUE(has_text(out, "+2 more"));
  EXPECT_FALSE(has_text(out, "T3"));
  // The 5 is Thursday's count, the largest of the week.
  const WeekGeometry w = f.geometry(5);
  EXPECT_EQ(w.grid.band_rows, 4u);
  std::vector<vantrel_calendar::EventKey> tapped;
  f.view.state.on_event = [&](const vantrel_calendar::EventKey& k) { tapped.push_back(k); };
  const auto tap_at = [&](const Rect& r) { return f.view.tap(r.x, r.y, f.local, f.viewport); };
  EXPECT_TRUE(tap_at(w.chip(4, 0, f.viewport)));
  EXPECT_FALSE(tap_at(w.chip(4, 1, f.viewport))) << "Friday's second row is empty";
  EXPECT_FALSE(tap_at(w.chip(3, 3, f.viewport))) << "the overflow row";
  EXPECT_TRUE(tap_at(w.chip(3, 2, f.viewport)));
  // Each day's box fills its own column: lanes never span days.
  for (std::size_t i : {0u, 1u}) {
    const auto g = w.column_grid(i, f.viewport);
    // 9.5 is the middle of the events from 9:00 to 10:00. Tapping just inside both edges of the
    // column shows that the box fills its width.
    EXPECT_TRUE(f.view.tap(g.area_left + 0.001f, g.hour_y(9.5f), f.local, f.viewport));
    EXPECT_TRUE(f.view.tap(g.area_right - 0.001f, g.hour_y(9.5f), f.local, f.viewport));
  }
  EXPECT_FALSE(f.view.tap(w.grid.gutter.x, w.grid.hour_y(9.5f), f.local, f.viewport)) << "the gutter";
  using Key = vantrel_calendar::EventKey;
  // Taps that selected nothing must leave no entry, so the list holds the six successful ones in
  // order, Monday's and Tuesday's events twice for their two edges.
  EXPECT_EQ(tapped, (std::vector<Key>{Key{Key::Event{"fri"}}, Key{Key::Event{"t2"}}, Key{Key::Event{"mon"}},
                                      Key{Key::Event{"mon"}}, Key{Key::Event{"tue"}}, Key{Key::Event{"tue"}}}));
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar_week
