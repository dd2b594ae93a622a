// A week row with more event lanes than fit: which lanes are drawn, how many
// events each day leaves out, and the "+N more" the month shows for them.

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/lane_overflow.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/month_fixture.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

using namespace std::chrono_literals;

using testing::day;
using testing::MonthFixture;
namespace t = day_source::test;

EventSegment overflow_bar(std::uint64_t first, std::uint64_t last) {
  EventSegment s;
  s.first = first;
  s.last = last;
  return s;
}

TEST(LaneOverflow, TheLastLaneThatFitsCountsWhatIsLeftOutPerDay) {
  struct Case {
    const char* name;
    EventLaneLayout layout;
    std::size_t fit;
    std::size_t drawn;
    std::array<std::size_t, 7> hidden;
  };
  const Case cases[] = {
      {"all fit", {{overflow_bar(2, 2)}, {overflow_bar(2, 2)}, {overflow_bar(2, 2)}}, 4, 3, {}},
      {"exactly fit", {{overflow_bar(2, 2)}, {overflow_bar(2, 2)}, {overflow_bar(2, 2)}, {overflow_bar(2, 2)}}, 4, 4, {}},
      {"one too many", {{overflow_bar(2, 2)}, {overflow_bar(2, 2)}, {overflow_bar(2, 2)}, {overflow_bar(2, 2)}, {overflow_bar(2, 2)}}, 4, 3, {0, 0, 2}},
      {"empty lanes take no room", {{overflow_bar(0, 0)}, {}, {}}, 1, 1, {}},
      {"a bar over several days counts on each",
       {{overflow_bar(0, 6)}, {overflow_bar(1, 3)}, {overflow_bar(3, 3)}},
       2,
       1,
       {0, 1, 1, 2}},
      {"no room at all", {{overflow_bar(5, 5)}}, 0, 0, {0, 0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LaneOverflow o = lane_overflow(c.layout, c.fit);
    EXPECT_EQ(o.drawn, c.drawn);
    EXPECT_EQ(o.hidden, c.hidden);
    EXPECT_EQ(o.any(), (c.hidden != std::array<std::size_t, 7>{}));
  }
}

void each_text(const DisplayList& list, const std::function<void(const TextPrimitive&)>& f) {
  for (const TextPrimitive& t : list.texts) f(t);
  for (const LayerPrimitive& layer : list.layers) {
    each_text(layer.list, f);
    if (layer.retained && layer.retained->list) each_text(*layer.retained->list, f);
  }
}

// Rows are 100 px high in the fixture: four lanes fit.
TEST(MonthOverflow, ACellWithEightEventsShowsThreeAndCountsTheRest) {
  MonthFixture f;
  for (int i = 0; i < 8; ++i) {
    f.store.put(t::timed_event("e" + std::to_string(i), "c1", t::utc_ms(2026, 3, 4, 8 + i),
                                         t::utc_ms(2026, 3, 4, 9 + i), "Event " + std::to_string(i)));
  }
  // A long title on another day keeps a readable size instead of shrinking to fit.
  f.store.put(t::timed_event("long", "c1", t::utc_ms(2026, 3, 5, 8), t::utc_ms(2026, 3, 5, 9),
                                          "Quarterly planning with the whole team"));
  const DisplayList out = f.paint();
  std::vector<std::string> shown;
  float long_title_size = 0;
  each_text(out, [&](const TextPrimitive& t) {
    shown.push_back(t.text);
    if (t.text.find("Quarterly") != std::string::npos) long_title_size = t.font_size;
  });
  const auto has = [&](std::string_view s) { return std::find(shown.begin(), shown.end(), s) != shown.end(); };
  EXPECT_TRUE(has("+5 more"));
  EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [](const std::string& s) { return s.find("Event ") != std::string::npos; }),
            3);
  EXPECT_GE(long_title_size, 12.0f) << "long titles shrank below a readable size";

  // The count's slot is no event: a tap there reaches the day, not an event.
  const auto centre = f.cell_centre(day(2026, 3, 4));
  ASSERT_TRUE(centre);
  std::size_t hits = 0;
  const Rect g = f.grid();
  for (float y = g.max_y(); y > g.min_y(); y -= 0.002f) {
    if (f.view->event_segment_at(centre->first, y, f.local, f.viewport)) ++hits;
  }
  const float step_px = 0.002f * 0.5f * f.viewport.height;
  const float lane_px = 16.0f;  // 16 % of the 100 px row
  EXPECT_NEAR(hits * step_px, 3 * lane_px, 2 * lane_px / 3) << "only the three drawn lanes are hit";
}

// Rows are 100 px: three lanes of 16 px, 2 px apart from 26 px below the
// top, are drawn, and the count takes the fourth (80 to 96 px).
TEST(MonthOverflow, ATapOnTheCountAsksToOpenItsDayWhereATapAboveOnlySelectsIt) {
  MonthFixture f;
  for (int i = 0; i < 8; ++i) {
    f.store.put(t::timed_event("e" + std::to_string(i), "c1", t::utc_ms(2026, 3, 4, 8 + i),
                                         t::utc_ms(2026, 3, 4, 9 + i), "Event " + std::to_string(i)));
  }
  f.store.put(t::timed_event("one", "c1", t::utc_ms(2026, 3, 5, 8), t::utc_ms(2026, 3, 5, 9), "One"));
  f.paint();
  const float px = 2.0f / f.viewport.height;
  struct Case {
    Day date;
    float below_top_px;
    bool opens;
  };
  for (const Case c : {Case{day(2026, 3, 4), 10, false}, Case{day(2026, 3, 4), 88, true},
                       Case{day(2026, 3, 4), 98, true}, Case{day(2026, 3, 5), 88, false}}) {
    SCOPED_TRACE(std::to_string(c.below_top_px));
    const auto centre = f.cell_centre(c.date);
    ASSERT_TRUE(centre);
    const float top = centre->second + f.row_height() / 2;
    // Two quick taps: a double tap on a day, but not on its count.
    EXPECT_TRUE(f.view->tap(centre->first, top - c.below_top_px * px, f.local, f.viewport));
    f.clock->advance(100ms);
    EXPECT_TRUE(f.view->tap(centre->first, top - c.below_top_px * px, f.local, f.viewport));
    auto& handle = f.view->state.view_handle;
    const bool doubled = handle.snapshot().double_tapped_date.has_value();
    EXPECT_EQ(handle.take_opened_day(), c.opens ? MaybeDay{c.date} : MaybeDay{});
    EXPECT_EQ(doubled, !c.opens) << "taps on the count are no double tap";
    EXPECT_EQ(f.view->state.selected_date, c.date);
    EXPECT_FALSE(handle.take_opened_day()) << "an opened day is taken once";
    f.clock->advance(1s);
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar
