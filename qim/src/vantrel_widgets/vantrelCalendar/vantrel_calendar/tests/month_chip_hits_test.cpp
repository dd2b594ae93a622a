// A tap on an event chip of the month grid opens the event drawn under the
// pointer, and a tap on a "+N more" count opens its day, in plain rows and
// in the row that grows when its day is zoomed, while it grows and after:
// a zoomed row draws its lanes in its zoomed band, and the taps must find
// them there.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/row_chips.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/gl_window.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/month_fixture.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

namespace dst = day_source::test;
using namespace std::chrono_literals;
using testing::day;
using testing::MonthFixture;

const Day kDay = day(2026, 3, 4);

// The fixture's view, 4 March holding `events` talks an hour apart (ids
// "e0" …), handing the events it opens to `opened`.
struct TappedMonth : MonthFixture {
  std::vector<std::string> opened;
  TappedMonth(bool zoom, int events, std::vector<dst::TestCalendar> calendars = {dst::calendar("c1")})
      : MonthFixture(zoom) {
    store.set_calendars(calendars);
    VantrelCalendar::Options o = options();
    o.zoom_enabled = true;
    o.zoom_on_tap = zoom;
    o.on_event_tap = [this](const EventSegmentKey& k) { opened.push_back(k.event_id() ? *k.event_id() : "busy"); };
    view = std::make_unique<VantrelCalendar>(std::move(o));
    for (int i = 0; i < events; ++i) {
      const std::string id = "e" + std::to_string(i);
      store.put(dst::timed_event(id.c_str(), calendars[std::size_t(i) % calendars.size()].id.c_str(),
                                 dst::utc_ms(2026, 3, 4, 8 + i), dst::utc_ms(2026, 3, 4, 9 + i),
                                 ("Talk " + std::to_string(i)).c_str()));
    }
    paint();
  }

  /// Zooms into the day's row by a tap on it, and lets the growth run `after`.
  void zoom_in(std::chrono::milliseconds after) {
    // Above the lanes, where the day's number stands: a tap there is on the day.
    for (const auto& c : range_cell_rects(view->state, grid(), viewport))
      if (c.date == kDay) view->tap(c.cx, c.cy + c.height * 0.5f - viewport.px_to_units_y(10), local, viewport);
    ASSERT_TRUE(view->state.zoom_anim_start) << "the tap starts the row's growth";
    clock->advance(after);
    paint();
  }

  /// What a tap at (x, y) opens: an event's id, a day, or nothing.
  struct Opened {
    std::vector<std::string> events;
    MaybeDay day;
  };
  Opened tap(float x, float y) {
    opened.clear();
    view->state.view_handle.take_opened_day();
    view->state.view_handle.forget_last_tap();
    view->tap(x, y, local, viewport);
    return {opened, view->state.view_handle.take_opened_day()};
  }
};

std::string id_of(const EventSegment& seg) { return seg.key.event_id() ? *seg.key.event_id() : "busy"; }

TEST(MonthChipHits, ATapOpensTheChipDrawnUnderItAndTheCountItsDay) {
  struct Case {
    const char* name;
    bool zoom;
    std::chrono::milliseconds grown;  // how long the row has grown, when zoomed
    int events;
  };
  std::vector<Case> cases;
  // Up to 8 talks fill a plain row and spill into its count; 14 fill a
  // zoomed row too.
  for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 14}) {
    cases.push_back({"plain row", false, 0ms, n});
    cases.push_back({"zoomed row, grown", true, 300ms, n});
    cases.push_back({"zoomed row, growing", true, 90ms, n});
  }
  int zoomed_counts = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.events) + " events");
    TappedMonth f(c.zoom, c.events);
    if (c.zoom) f.zoom_in(c.grown);
    if (c.zoom && c.grown < 300ms) ASSERT_TRUE(f.view->state.zoom_anim_start) << "still growing";

    // The chips as the paint places them.
    const Rect grid = f.grid();
    const RowPlacement row = row_placement(f.view->state, week_index(f.view->state.anchor_week, kDay), grid, f.viewport);
    const auto layout = week_layout(*f.view->week_layout_cache, *f.store.shared(), row.week, true);
    const RowChips placed = row_chips(row, *layout, f.viewport);
    const auto column = static_cast<std::size_t>((kDay - row.week).count());
    const std::size_t hidden = placed.overflow.hidden[column];
    ASSERT_EQ(placed.chips.size() + hidden, std::size_t(c.events)) << "every event drawn or counted";
    if (c.zoom) {
      EXPECT_LT(placed.metrics.lane_height, lane_metrics(0, row.row.height, f.viewport.units_to_px_y(row.row.height), f.viewport).lane_height)
          << "the zoomed row draws its lanes at its band's size";
    }

    for (std::size_t i = 0; i < placed.chips.size(); ++i) {
      const PlacedChip& chip = placed.chips[i];
      const Rect box = chip.box.moved(row.row.x, row.row.y);
      ASSERT_TRUE(grid.contains(box.x, box.y));
      EXPECT_EQ(id_of(*chip.seg), "e" + std::to_string(i)) << "the talks go down the lanes in their order";
      const auto got = f.tap(box.x, box.y);
      EXPECT_EQ(got.events, std::vector<std::string>{id_of(*chip.seg)}) << "chip " << i;
      EXPECT_FALSE(got.day);
      // Its lane's top and bottom edges, just inside, are the chip's too.
      const float inside = f.viewport.px_to_units_y(1.5f);
      EXPECT_EQ(f.tap(box.x, box.max_y() - inside).events, std::vector<std::string>{id_of(*chip.seg)}) << "chip " << i;
      EXPECT_EQ(f.tap(box.x, box.min_y() + inside).events, std::vector<std::string>{id_of(*chip.seg)}) << "chip " << i;
    }

    // The "+N more" count: where it is drawn a tap opens its day, no event.
    ASSERT_EQ(placed.counts_shown, hidden > 0);
    if (placed.counts_shown) {
      const float top = placed.metrics.lane_top(placed.overflow.drawn);
      const float x = (row.shown[column] + row.shown[column + 1]) * 0.5f;
      const float y = row.row.y + top - placed.metrics.lane_height * 0.5f;
      const auto got = f.tap(x, y);
      EXPECT_TRUE(got.events.empty()) << "the count is not an event";
      EXPECT_EQ(got.day, kDay) << "the count opens its day";
      zoomed_counts += c.zoom ? 1 : 0;
    }
  }
  EXPECT_GE(zoomed_counts, 2) << "a zoomed row's count was tapped, growing and grown";
}

// Through the OpenGL renderer: six talks in six colours in the grown row;
// a tap at the middle of each colour's run of pixels down the day's column
// opens that colour's talk.
TEST(MonthChipHits, ATapOnTheDrawnPixelsOfAChipOpensItsEvent) {
  const std::vector<std::array<int, 3>> colours = {{230, 20, 20}, {20, 160, 20}, {20, 20, 230},
                                                   {230, 140, 0}, {150, 0, 170}, {0, 170, 170}};
  std::vector<dst::TestCalendar> calendars;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", colours[i][0], colours[i][1], colours[i][2]);
    calendars.push_back(dst::calendar(("c" + std::to_string(i)).c_str(), hex));
  }
  TappedMonth f(true, int(colours.size()), calendars);
  f.zoom_in(300ms);
  ASSERT_FALSE(f.view->state.zoom_anim_start);
  const Rect grid = f.grid();
  const RowPlacement row = row_placement(f.view->state, week_index(f.view->state.anchor_week, kDay), grid, f.viewport);
  ASSERT_GT(row.row.height, row.band_height * 1.5f) << "the day's row is zoomed";
  // Near the column's right edge: on the chips, clear of their labels' text.
  const auto column = static_cast<std::size_t>((kDay - row.week).count());
  const float x = row.shown[column + 1] - f.viewport.px_to_units_x(10);

  VantrelCalendar* view = f.view.get();
  testing::GlWindow window(700, 626, std::move(f.view));
  ASSERT_TRUE(window.context) << window.context.error().message;
  window.frame();
  const int col = window.column(x);
  std::map<std::size_t, std::pair<int, int>> runs;  // colour → first and last pixel row
  for (int y = window.row(row.row.max_y()); y <= window.row(row.row.min_y()); ++y) {
    const auto px = window.rgb(col, y);
    for (std::size_t i = 0; i < colours.size(); ++i) {
      if (!testing::near_colour(px, colours[i][0] / 255.0f, colours[i][1] / 255.0f, colours[i][2] / 255.0f, 12)) continue;
      auto [it, fresh] = runs.try_emplace(i, y, y);
      if (!fresh) it->second.second = y;
    }
  }
  ASSERT_EQ(runs.size(), colours.size()) << "every talk is drawn";
  for (const auto& [i, run] : runs) {
    SCOPED_TRACE("talk " + std::to_string(i));
    const float y = 1.0f - (float(run.first + run.second) * 0.5f + 0.5f) * 2.0f / 626.0f;
    f.opened.clear();
    view->state.view_handle.forget_last_tap();
    view->tap(x, y, f.local, f.viewport);
    EXPECT_EQ(f.opened, std::vector<std::string>{"e" + std::to_string(i)});
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar
