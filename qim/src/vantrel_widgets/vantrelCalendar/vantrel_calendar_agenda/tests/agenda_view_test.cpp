/*
 * Drives a whole agenda through paints, taps, presses, drags and scrolls, with a test store and a
 * clock moved by hand. The Agenda fixture paints once on construction, and its tests then read the
 * agenda's public state or the view's snapshot. Points are given in pixels from the top left and
 * converted to the widget's units. Where a test needs on-screen targets or a new drawing, it has
 * to paint again first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "vantrel_widgets/vantrelCalendar/time_grid/tests/test_day_source.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/manual_clock.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_agenda/vantrel_calendar_agenda.h"

namespace qim::vantrel_widgets::vantrel_calendar_agenda {
namespace {

using namespace std::chrono_literals;
using day_source::test::local_ms;
using day_source::test::ymd;
using vantrel_calendar::SelectionTarget;

// A 760 × 1000 window at scale 1: event rows 20 px, one px is 2/760 across and 0.002 up.
constexpr LayoutContext kViewport{760.0f, 1000.0f, 1.0f};
// Centred on the origin and 2 units each way, so it fills the window from -1 to 1.
const Rect kWidget{0.0f, 0.0f, 2.0f, 2.0f};
// Maps pixels from the left edge to units: 0 gives -1 and 760 gives 1.
float px_x(float px) { return -1.0f + px * 2.0f / 760.0f; }
float px_y(float px) { return 1.0f - px * 0.002f; }

// The clock is declared first because the store and the view are built from it, and members are
// initialised in order of declaration.
struct Agenda {
  std::shared_ptr<vantrel_calendar::testing::ManualClock> clock =
      std::make_shared<vantrel_calendar::testing::ManualClock>();
  day_source::test::TestDaySource store{clock};
  vantrel_calendar::CalendarViewHandle view{clock};
  std::vector<EventKey> tapped;
  std::optional<VantrelCalendarAgenda> agenda;

  Agenda() {
    store.set_time_zone("Europe/Paris");
    store.set_calendars({day_source::test::calendar("c1", "#ff0000")});
    // Noon UTC is 13:00 in Paris, so the date is the same in both.
    clock->utc = calendar_time::UtcTime{std::chrono::milliseconds{day_source::test::utc_ms(2026, 1, 7, 12)}};  // a Wednesday
    // Monday 5 January: one event 09:00-10:00; Tuesday: three.
    add("m1", 5, 9);
    // Three events make Tuesday 84 px high, while the days with one event or none stay at 48.
    for (int h : {9, 11, 13}) add("t" + std::to_string(h), 6, h);
    view.set_selection_enabled(true);
    VantrelCalendarAgenda::Options o;
    o.store = store.shared();
    o.view = view;
    o.clock = clock;
    // Records event taps, so a test can tell them from taps that select a day.
    o.on_event = [this](const EventKey& k) { tapped.push_back(k); };
    agenda.emplace(std::move(o));
    paint();
  }
  // Puts a one-hour event in January 2026, in Paris time.
  void add(std::string id, unsigned day, int hour) {
    store.put(day_source::test::timed_event(id, "c1", local_ms("Europe/Paris", 2026, 1, day, hour, 0),
                                              local_ms("Europe/Paris", 2026, 1, day, hour + 1, 0)));
  }
  void paint(const LayoutContext& v = kViewport) {
    DisplayList out;
    agenda->render(out, kWidget, v);
  }
  // Finds a handle or button of the selection outline from the view's snapshot. If there is none
  // the test is marked failed but runs on with a default target.
  SelectionTarget target(std::uint8_t kind) const {
    for (const auto& t : view.snapshot().selection_targets) {
      if (t.kind == kind) return t;
    }
    ADD_FAILURE() << "no target " << int(kind);
    return {};
  }
};

// Monday's row lies 54..102 px below the top; its box 61..81 px, from 115 px across.
const float kMondayRowY = px_y(90.0f);
// 50 px lies in the 108 px date column, left of the event boxes.
const float kLeftOfBoxes = px_x(50.0f);
// 71 px is the middle of Monday's box, 7 px below the row's top at 54 and 20 px high.
const float kOnBox = px_x(300.0f), kBoxY = px_y(71.0f);

TEST(AgendaView, StartsOnThisWeekWithTodaySelected) {
  Agenda a;
  EXPECT_EQ(a.agenda->anchor_week, Day{ymd(2026, 1, 5)});
  EXPECT_EQ(a.agenda->selected_date, Day{ymd(2026, 1, 7)});
  // Title band, Monday, Tuesday with its three events and five plain days: 426 px, or 0.852 units.
  const float monday_to_sunday = (54.0f + 48.0f + 84.0f + 5 * 48.0f) * 0.002f;
  EXPECT_NEAR(a.agenda->week_height(Day{ymd(2026, 1, 5)}, 2.0f, kViewport), monday_to_sunday, 1e-5f);
  EXPECT_EQ(a.view.snapshot().visible_range.month, Day{ymd(2026, 1, 1)});
}

TEST(AgendaView, ScrollingAWholeAnchorWeekMovesTheAnchorInsteadOfShifting) {
  Agenda a;
  const float week = a.agenda->week_height(a.agenda->anchor_week, 2.0f, kViewport);
  // A quarter week is 106.5 px, within the 120 px drawn beyond the edge, so the existing drawing
  // can be moved.
  a.agenda->scroll_by(0.25f * week, kViewport);
  ASSERT_TRUE(a.agenda->scroll_report);
  EXPECT_TRUE(a.agenda->scroll_report->moved);
  EXPECT_NEAR(a.agenda->scroll_report->distance[1], 0.25f * week, 1e-6f);
  EXPECT_TRUE(a.agenda->take_own_shift());

  Agenda b;
  // The offset reaches the full height of the anchor week, so it becomes the next Monday with
  // offset 0.
  b.agenda->scroll_by(week, kViewport);
  EXPECT_EQ(b.agenda->anchor_week, Day{ymd(2026, 1, 12)});
  EXPECT_NEAR(b.agenda->offset, 0.0f, 1e-6f);
  EXPECT_FALSE(b.agenda->scroll_report->moved);
  EXPECT_FALSE(b.agenda->take_own_shift());

  // From 12 January, 1.5 weeks back is 639 px. The week of the 5th takes 426 of them, and the
  // other 213 reach into the week above as a negative offset.
  b.agenda->scroll_by(-1.5f * week, kViewport);
  EXPECT_EQ(b.agenda->anchor_week, Day{ymd(2026, 1, 5)}) << "back across one week, half of the next above";
  EXPECT_LT(b.agenda->offset, 0.0f);
}

TEST(AgendaView, ScrollingStopsAtTheEndsOfTheDates) {
  Agenda a;
  // -32767 is the smallest year std::chrono can hold, so there are hardly any weeks left above.
  a.agenda->anchor_week = vantrel_calendar::week_start(Day{ymd(-32767, 1, 20)}, 0);
  // 100 units are 50 window heights, far more than the remaining days could fill.
  a.agenda->scroll_by(-100.0f, kViewport);
  EXPECT_GE(a.agenda->anchor_week, Day{ymd(-32767, 1, 1)});
  EXPECT_EQ(a.agenda->offset, 0.0f);
  a.paint();  // draws without leaving the dates
}

TEST(AgendaView, TapsSelectDaysAndHandEventsToTheOwner) {
  Agenda a;
  EXPECT_TRUE(a.agenda->tap(kLeftOfBoxes, kMondayRowY, kWidget, kViewport));
  EXPECT_EQ(a.agenda->selected_date, Day{ymd(2026, 1, 5)});

  // A tap on the box reports the event and leaves the selected day alone, so Monday is still
  // selected from the tap before.
  EXPECT_TRUE(a.agenda->tap(kOnBox, kBoxY, kWidget, kViewport));
  ASSERT_EQ(a.tapped.size(), 1u);
  EXPECT_EQ(a.tapped[0], (EventKey{EventKey::Event{"m1"}}));
  EXPECT_EQ(a.agenda->selected_date, Day{ymd(2026, 1, 5)});

  // Monday's row ends at 102 px, so 110 px is already in Tuesday's.
  EXPECT_TRUE(a.agenda->tap(kLeftOfBoxes, px_y(110.0f), kWidget, kViewport));
  EXPECT_EQ(a.agenda->selected_date, Day{ymd(2026, 1, 6)}) << "Tuesday, below Monday's 48 px";
  EXPECT_FALSE(a.agenda->tap(kLeftOfBoxes, px_y(30.0f), kWidget, kViewport)) << "the title band";
}

TEST(AgendaView, TwoQuickNearTapsOnADayAreADoubleTap) {
  // The cases sit on both sides of each limit: 400 ms still counts and 401 does not, 24 px apart
  // counts and 26 does not.
  struct Case {
    std::chrono::milliseconds gap;
    float dx_px;
    bool double_tap;
  } cases[] = {{400ms, 24.0f, true}, {401ms, 0.0f, false}, {100ms, 26.0f, false}};
  for (const Case& c : cases) {
    // A fresh agenda for each case keeps an earlier tap from pairing with this one.
    Agenda a;
    a.agenda->tap(kLeftOfBoxes, kMondayRowY, kWidget, kViewport);
    a.clock->advance(c.gap);
    a.agenda->tap(kLeftOfBoxes + c.dx_px * 2.0f / 760.0f, kMondayRowY, kWidget, kViewport);
    EXPECT_EQ(a.view.snapshot().double_tapped_date.has_value(), c.double_tap) << c.gap.count() << "ms " << c.dx_px;
  }
}

TEST(AgendaView, ALongPressOnADaySelectsItButNeverOnAnEventBox) {
  Agenda a;
  a.agenda->pointer_down(kOnBox, kBoxY, kWidget, kViewport);
  // 600 ms is long enough for a long press, so it is the event box that prevents the selection
  // here.
  a.clock->advance(600ms);
  a.agenda->pointer_up(kOnBox, kBoxY, kWidget, kViewport);
  EXPECT_FALSE(a.view.snapshot().range_start);

  a.agenda->pointer_down(kLeftOfBoxes, kMondayRowY, kWidget, kViewport);
  a.clock->advance(549ms);
  EXPECT_FALSE(a.agenda->pointer_up(kLeftOfBoxes, kMondayRowY, kWidget, kViewport)) << "too short";
  // A new press starts its own timing; the 549 ms from before do not carry over.
  a.agenda->pointer_down(kLeftOfBoxes, kMondayRowY, kWidget, kViewport);
  a.clock->advance(550ms);
  EXPECT_TRUE(a.agenda->pointer_up(kLeftOfBoxes, kMondayRowY, kWidget, kViewport));
  const auto s = a.view.snapshot();
  // A long press starts a range of a single day, with both ends on it.
  EXPECT_EQ(s.range_start, Day{ymd(2026, 1, 5)});
  EXPECT_EQ(s.range_end, Day{ymd(2026, 1, 5)});
}

TEST(AgendaView, AHandleDraggedNearTheBottomScrollsAndTheRangeFollows) {
  Agenda a;
  // The long press makes the one-day range whose handles the rest of the test uses.
  a.agenda->pointer_down(kLeftOfBoxes, kMondayRowY, kWidget, kViewport);
  a.clock->advance(550ms);
  a.agenda->pointer_up(kLeftOfBoxes, kMondayRowY, kWidget, kViewport);
  a.paint();  // the outline records its handles and buttons
  const SelectionTarget end = a.target(SelectionTarget::EndHandle);
  ASSERT_TRUE(a.agenda->pointer_down(end.cx, end.cy, kWidget, kViewport));
  // 10 px above the bottom edge, close enough for the view to scroll by itself.
  const float near_bottom = px_y(990.0f);
  a.agenda->pointer_moved(end.cx, near_bottom, kWidget, kViewport);
  // Painting with the handle near the edge starts the automatic scroll; the distance is measured
  // from the next paint on.
  a.paint();
  const float before = a.agenda->offset;
  a.clock->advance(50ms);
  a.paint();
  // 320 px per second over 50 ms is 16 px, or 0.032 units.
  EXPECT_NEAR(a.agenda->offset - before, 320.0f * 0.05f * 0.002f, 1e-4f) << "320 px per second";
  const auto s = a.view.snapshot();
  ASSERT_TRUE(s.range_end);
  // The range grows though the pointer has not moved since, because the days scroll beneath it.
  EXPECT_GT(*s.range_end, Day{ymd(2026, 1, 5)});
  a.agenda->pointer_up(end.cx, near_bottom, kWidget, kViewport);

  // The scroll has moved the outline, so a new paint is needed before its button can be found at
  // its present place.
  a.paint();
  const SelectionTarget confirm = a.target(SelectionTarget::Confirm);
  a.agenda->pointer_down(confirm.cx, confirm.cy, kWidget, kViewport);
  a.agenda->pointer_up(confirm.cx, confirm.cy, kWidget, kViewport);
  const auto done = a.view.snapshot();
  EXPECT_EQ(done.committed_range.first, Day{ymd(2026, 1, 5)}) << "\"New\" hands the range over";
  EXPECT_EQ(done.committed_range.second, s.range_end);
}

TEST(AgendaView, AResizeKeepsTheSameFractionOfTheAnchorWeekAtTheTop) {
  Agenda a;
  const float week = a.agenda->week_height(a.agenda->anchor_week, 2.0f, kViewport);
  // Halfway into the week is 213 px of 426.
  a.agenda->scroll_by(0.5f * week, kViewport);
  a.paint();
  // Twice the height halves the units per pixel, so keeping the raw offset would put the top at
  // the end of the week instead of its middle.
  const LayoutContext taller{760.0f, 2000.0f, 1.0f};
  a.paint(taller);
  EXPECT_NEAR(a.agenda->offset / a.agenda->week_height(a.agenda->anchor_week, 2.0f, taller), 0.5f, 1e-4f);
}

TEST(AgendaView, AnOvernightEventIsListedOnBothDaysWithItsCutEnds) {
  Agenda a;
  // Runs from Thursday 22:00 to Friday 02:00, so each of the two days draws a box with one cut
  // end.
  a.store.put(day_source::test::timed_event("late", "c1", local_ms("Europe/Paris", 2026, 1, 8, 22, 0),
                                              local_ms("Europe/Paris", 2026, 1, 9, 2, 0), "Late"));
  DisplayList out;
  a.agenda->render(out, kWidget, kViewport);
  // Closed boxes are rounded rectangles; a box cut at a day's end is a tag-shaped mask image.
  std::vector<Rect> cut;
  // Days are drawn into retained lists that hang off layers, so the walk must enter these as well
  // as the nested lists to find any box.
  std::function<void(const DisplayList&)> walk = [&](const DisplayList& l) {
    for (const auto& image : l.images) cut.push_back(image.rect);
    for (const auto& layer : l.layers) {
      walk(layer.list);
      if (layer.retained && layer.retained->list) walk(*layer.retained->list);
    }
  };
  walk(out);
  EXPECT_EQ(cut.size(), 2u) << "Thursday's box goes on, Friday's began before";
}

TEST(AgendaView, UnchangedWeeksAreReusedAndAStoreChangeRedrawsThem) {
  Agenda a;
  // Counts the rows drawn by the fixture's paint; the second paint has the same keys and must add
  // none.
  const std::uint64_t built = a.agenda->rows_built;
  a.paint();
  EXPECT_EQ(a.agenda->rows_built, built);
  // The new event is on Wednesday, but the revision is part of each row's key, so the other days
  // are redrawn too.
  a.add("w1", 7, 15);
  a.paint();
  EXPECT_GT(a.agenda->rows_built, built);
}

// Opening and scrolling one screen draws the rows on the two screens and
// little more: a view that drew whole weeks of partly shown weeks, or a week
// beyond each edge, would build about twice as many.
TEST(AgendaView, OpeningAndScrollingAScreenBuildsAboutTheRowsShown) {
  struct Case {
    const char* name;
    LayoutContext viewport;
    Rect widget;
  } cases[] = {
      {"window", kViewport, kWidget},
      {"page below the bars", {829.0f, 972.0f, 1.0f}, {0.0f, 0.0f, 2.0f, 2.0f * 818.0f / 972.0f}},
      {"short strip", {760.0f, 1000.0f, 1.0f}, {0.0f, 0.0f, 2.0f, 0.4f}},
  };
  // Each case checks two bounds: opening must draw at least the visible rows, and opening plus one
  // scroll must not draw many more than both screens show.
  for (const Case& c : cases) {
    Agenda a;
    // Four events make a day about 107 px high with 20 px rows.
    for (unsigned day = 1; day <= 31; ++day) {
      for (int hour : {8, 10, 12, 14}) a.add("busy-" + std::to_string(day) + "-" + std::to_string(hour), day, hour);
    }
    const std::uint64_t before = a.agenda->rows_built;  // the fixture's own paint, before these events
    DisplayList open;
    a.agenda->render(open, c.widget, c.viewport);
    const std::size_t first_screen = a.agenda->visible_days(c.widget, c.viewport).size();
    const std::uint64_t built_at_open = a.agenda->rows_built - before;
    // One full widget height, so the second screen begins where the first one ended.
    a.agenda->scroll_by(c.widget.height, c.viewport);
    DisplayList scrolled;
    a.agenda->render(scrolled, c.widget, c.viewport);
    const std::size_t second_screen = a.agenda->visible_days(c.widget, c.viewport).size();
    ASSERT_GT(first_screen, 0u) << c.name;
    EXPECT_GE(built_at_open, first_screen) << c.name << ": every row on screen is drawn";
    // Two rows of slack: the drawing reaches a short way past each edge so a wheel notch moves it.
    EXPECT_LE(a.agenda->rows_built - before, first_screen + second_screen + 2) << c.name;
  }
}

TEST(AgendaView, AScrollMovesTheDrawingOnlyWhileItStaysWithinWhatWasDrawn) {
  struct Case {
    float px;
    bool shifts;
  } cases[] = {{20.0f, true}, {-20.0f, true}, {400.0f, false}, {-400.0f, false}};
  for (const Case& c : cases) {
    Agenda a;
    a.agenda->scroll_by(0.3f, kViewport);  // off the dates' end, so there is room above
    // The shift is judged against the last drawing, so that must be made at the new position
    // first.
    a.paint();
    // 20 px stays within the 120 px drawn beyond each edge. 400 px goes past it, even with the
    // rest of a partly reached row added.
    a.agenda->scroll_by(c.px * 0.002f, kViewport);
    EXPECT_EQ(a.agenda->take_own_shift().has_value(), c.shifts) << c.px << " px";
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar_agenda
