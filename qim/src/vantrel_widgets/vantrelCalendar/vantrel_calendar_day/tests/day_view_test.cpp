// The day view painted and tapped headless, its display list read as data.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "vantrel_icon/icon_catalog.h"
#include "vantrel_widgets/vantrelCalendar/time_grid/tests/test_day_source.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_buttons.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_geometry.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/manual_clock.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_day/vantrel_calendar_day.h"

namespace qim::vantrel_widgets::vantrel_calendar_day {
namespace {

using namespace std::chrono_literals;
using vantrel_calendar::EventKey;
using calendar_time::Date;
using day_source::test::day_event;
using day_source::test::local_ms;
using day_source::test::timed_event;
using day_source::test::ymd;

// Members are built in order of declaration, and the store takes the clock, so the clock has to
// stand before it. Today is 6 January at noon while the view shows the 8th, so a test has no
// current-time line unless it moves the clock or the date.
struct DayFixture {
  const LayoutContext viewport{800, 700, 1};
  const Rect local{0, 0, 2, 2};
  std::shared_ptr<vantrel_calendar::testing::ManualClock> clock =
      std::make_shared<vantrel_calendar::testing::ManualClock>();
  day_source::test::TestDaySource store{clock};
  VantrelCalendarDay view;

  // The view gets its store before it is shown a date. No events exist yet at that point, so the
  // view starts at 9:00, and events a test puts in later do not move it.
  DayFixture() {
    store.set_time_zone("Europe/Paris");
    store.set_calendars({day_source::test::calendar("c1", "#ff0000")});
    set_time(2025, 1, 6, 12, 0);
    view.state.grid.store = store.shared();
    view.show_date(ymd(2025, 1, 8));
  }
  std::int64_t at(int y, unsigned m, unsigned d, int h, int mi = 0) const {
    return local_ms("Europe/Paris", y, m, d, h, mi);
  }
  // Only the wall clock is set, on the whole minute; the steady clock stays put, so deadlines can
  // be measured from it.
  void set_time(int y, unsigned m, unsigned d, int h, int mi) {
    clock->utc = calendar_time::UtcTime{std::chrono::milliseconds{at(y, m, d, h, mi)}};
  }
  // Painting also stores the hour height and the scroll limits in the view, so some tests call
  // this and drop the list.
  DisplayList paint() {
    DisplayList out;
    view.render(out, local, viewport);
    return out;
  }
};

// Each list is visited before its children, down through all nested layers.
void visit(const DisplayList& list, const std::function<void(const DisplayList&)>& f) {
  f(list);
  for (const LayerPrimitive& layer : list.layers) visit(layer.list, f);
}

std::vector<std::string> texts_in(const DisplayList& list) {
  std::vector<std::string> out;
  visit(list, [&](const DisplayList& l) {
    for (const TextPrimitive& t : l.texts) out.push_back(t.text);
  });
  return out;
}

// The whole string has to match, at any depth, so a title drawn together with its times is not
// found by the title alone.
bool has_text(const DisplayList& list, std::string_view text) {
  const auto all = texts_in(list);
  return std::find(all.begin(), all.end(), text) != all.end();
}

// Only direct children are searched. The pointer goes into the given list, which must outlive it.
const LayerPrimitive* scroll_layer(const DisplayList& list) {
  for (const LayerPrimitive& layer : list.layers)
    if (layer.layer_id == vantrel_calendar::kDayScrollKind) return &layer;
  return nullptr;
}

TEST(DayView, EmptyDayShowsTheHourGridAndNoEvents) {
  DayFixture f;
  const DisplayList out = f.paint();
  const LayerPrimitive* layer = scroll_layer(out);
  ASSERT_TRUE(layer);
  EXPECT_TRUE(layer->clip);
  // One hairline per hour, 00:00 to 24:00, each one physical pixel high.
  const auto& v = layer->list.vertices;
  // The hairlines are the only quads in the layer's own list: 25 lines of 4 corners make 100
  // vertices.
  ASSERT_EQ(v.size(), 4u * 25);
  for (std::size_t i = 0; i < v.size(); i += 4) {
    // The lowest and highest corner give the height whatever order the corners come in; at 700
    // pixels it should be 2 / 700, about 0.00286.
    float lo = v[i].y, hi = lo;
    for (std::size_t k = 1; k < 4; ++k) lo = std::min(lo, v[i + k].y), hi = std::max(hi, v[i + k].y);
    EXPECT_NEAR(hi - lo, 2.0f / f.viewport.height, 1e-6f);
  }
  for (const char* hour : {"00:00", "09:00", "24:00"}) EXPECT_TRUE(has_text(layer->list, hour)) << hour;
  EXPECT_TRUE(has_text(out, "No events"));
  EXPECT_TRUE(has_text(out, "Wed, 8 January 2025"));
  EXPECT_FALSE(f.view.next_deadline()) << "another day than today needs no minute ticks";
}

// The child list holding exactly the text `text`, searched through `list`.
const LayerPrimitive* label_layer(const DisplayList& list, std::string_view text) {
  // A layer holding several texts does not match itself, but its children are still searched. The
  // rectangle of the layer returned is in its parent's coordinates, not in those of the list the
  // search began with.
  for (const LayerPrimitive& layer : list.layers) {
    if (layer.list.texts.size() == 1 && layer.list.texts[0].text == text) return &layer;
    if (const LayerPrimitive* inner = label_layer(layer.list, text)) return inner;
  }
  return nullptr;
}

// The y of hairline `hour` in the scroll layer (its quads run 00:00 to 24:00).
float hairline_y(const LayerPrimitive& layer, int hour) {
  // The mean of the four corners is the middle of the line. Hour 8 takes vertices 32 to 35.
  const auto& v = layer.list.vertices;
  float sum = 0;
  for (std::size_t k = 0; k < 4; ++k) sum += v[4 * static_cast<std::size_t>(hour) + k].y;
  return sum / 4;
}

// Rectangles that only touch at an edge do not overlap.
bool overlaps(const Rect& a, const Rect& b) {
  return a.min_x() < b.max_x() && b.min_x() < a.max_x() && a.min_y() < b.max_y() && b.min_y() < a.max_y();
}

TEST(DayView, HourLabelsSitOnTheirLines) {
  DayFixture f;
  const DisplayList out = f.paint();
  const LayerPrimitive* layer = scroll_layer(out);
  ASSERT_TRUE(layer);
  const float px = 2.0f / f.viewport.height;
  for (int hour : {0, 8, 9, 13, 23, 24}) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d:00", hour);
    SCOPED_TRACE(text);
    const LayerPrimitive* label = label_layer(layer->list, text);
    ASSERT_TRUE(label);
    // A rectangle's y is its centre, so it can be compared with the middle of the hairline
    // directly, to within one pixel.
    EXPECT_NEAR(label->rect.y, hairline_y(*layer, hour), px) << "the label's line is centred on its hairline";
    EXPECT_LT(label->rect.height, 30 * px) << "one text line, not an hour, high";
  }
}

TEST(DayView, EventsBelowTheFirstHoursShownAreInTheScrolledLayer) {
  DayFixture f;
  f.store.put(timed_event("m", "c1", f.at(2025, 1, 8, 9), f.at(2025, 1, 8, 10), "Morning"));
  f.store.put(timed_event("e", "c1", f.at(2025, 1, 8, 21), f.at(2025, 1, 8, 22), "Evening"));
  const DisplayList out = f.paint();
  const LayerPrimitive* layer = scroll_layer(out);
  ASSERT_TRUE(layer);
  // Scrolled to 9:00, the evening lies below the eight hours shown; a scroll
  // moves this layer without a paint, so it must already be there.
  const LayerPrimitive* evening = nullptr;
  for (const LayerPrimitive& child : layer->list.layers)
    if (has_text(child.list, "21:00\u201322:00 - Evening")) evening = &child;
  ASSERT_TRUE(evening) << "the evening box is not in the layer";
  // The y axis points up: the top of the box lies on the 21:00 line and its bottom on the 22:00
  // line.
  EXPECT_NEAR(evening->rect.max_y(), hairline_y(*layer, 21), 2.0f / f.viewport.height);
  EXPECT_NEAR(evening->rect.min_y(), hairline_y(*layer, 22), 2.0f / f.viewport.height);
}

TEST(DayView, NavigationButtonsAreWideEnoughForTheirLabels) {
  DayFixture f;
  const auto r = vantrel_calendar::time_grid_button_rects(f.view.state, f.local, f.viewport);
  const float prev = f.view.state.prev_button.intrinsic_width(f.viewport).value_or(0);
  const float next = f.view.state.next_button.intrinsic_width(f.viewport).value_or(0);
  // The half pixel allows for rounding between pixels and units.
  EXPECT_GE(f.viewport.units_to_px_x(r.prev.width) + 0.5f, prev) << "\"Previous day\" is cut";
  EXPECT_GE(f.viewport.units_to_px_x(r.next.width) + 0.5f, next) << "\"Next day\" is cut";
  EXPECT_LT(r.prev.max_x(), r.next.min_x());
}

TEST(DayView, TheCurrentTimeLabelNeverCoversAnHourLabel) {
  // The minutes run from on the hour to just before the next, so the current time comes close to
  // the 22:00 label at one end and to 23:00 at the other.
  for (int minute : {0, 5, 30, 40, 50, 55, 59}) {
    DayFixture f;
    f.set_time(2025, 1, 8, 22, minute);
    f.view.state.grid.scroll_hours = vantrel_calendar::kScrollHighest;  // the evening in view
    const DisplayList out = f.paint();
    const LayerPrimitive* layer = scroll_layer(out);
    ASSERT_TRUE(layer);
    char now_text[8];
    std::snprintf(now_text, sizeof now_text, "22:%02d", minute);
    SCOPED_TRACE(now_text);
    const LayerPrimitive* now = label_layer(layer->list, now_text);
    ASSERT_TRUE(now);
    // The now label's rectangle in the scroll layer's coordinates.
    const LayerPrimitive* marker = nullptr;
    // The marker is the layer's direct child that has the current time somewhere inside it.
    for (const LayerPrimitive& child : layer->list.layers)
      if (label_layer(child.list, now_text)) marker = &child;
    ASSERT_TRUE(marker);
    // A child's rectangle is relative to its parent's centre, so adding the marker's offset once
    // brings the label into the layer's coordinates, where the hour labels are.
    const Rect label{marker->rect.x + now->rect.x, marker->rect.y + now->rect.y, now->rect.width, now->rect.height};
    for (int hour : {21, 22, 23}) {
      char text[8];
      std::snprintf(text, sizeof text, "%02d:00", hour);
      // A missing hour label is fine: it is the one that gave way to the current time.
      if (const LayerPrimitive* h = label_layer(layer->list, text)) {
        EXPECT_FALSE(overlaps(label, h->rect)) << text << " is drawn under the current time";
      }
    }
  }
}

// Three rows are shown and two of the five items are left over. All-day items alone also keep the
// "No events" message away.
TEST(DayView, AllDayItemsFillTheBandAndOverflow) {
  DayFixture f;
  for (int i = 0; i < 5; ++i)
    f.store.put(day_event("d" + std::to_string(i), "c1", "2025-01-08", "2025-01-09", "Day " + std::to_string(i)));
  const DisplayList out = f.paint();
  EXPECT_FALSE(has_text(out, "No events"));
  EXPECT_TRUE(has_text(out, "Day 0"));
  EXPECT_TRUE(has_text(out, "Day 2"));
  EXPECT_FALSE(has_text(out, "Day 3"));
  EXPECT_TRUE(has_text(out, "+2 more"));
}

TEST(DayView, NextDayScrollsToTheFirstEventAndTapsReportKeys) {
  DayFixture f;
  // The later event is stored first, so the scroll has to go by start time and not by the order of
  // storing.
  f.store.put(timed_event("late", "c1", f.at(2025, 1, 9, 14), f.at(2025, 1, 9, 15), "Late"));
  f.store.put(timed_event("early", "c1", f.at(2025, 1, 9, 10, 30), f.at(2025, 1, 9, 11), "Early"));
  f.paint();
  const auto buttons = vantrel_calendar::time_grid_button_rects(f.view.state, f.local, f.viewport);
  EXPECT_TRUE(f.view.tap(buttons.next.x, buttons.next.y, f.local, f.viewport));
  EXPECT_EQ(f.view.state.date(), ymd(2025, 1, 9));
  f.paint();
  const auto g = vantrel_calendar::time_grid_geometry(f.local, f.viewport, 0, f.view.state.grid.scroll_hours, 1.0f);
  // The first event starts at 10:30, and its line should lie 0.35 of an hour below the top of the
  // body, not right on the edge.
  EXPECT_NEAR(g.hour_y(10.5f), g.body.max_y() - 0.35f * g.hour_height, 1e-5f);

  // 10:45 is the middle of the early event, which runs from 10:30 to 11:00; noon, tapped further
  // down, lies in the gap before 14:00.
  const float x = (g.area_left + g.area_right) / 2, y = g.hour_y(10.75f);
  EXPECT_FALSE(f.view.tap(x, y, f.local, f.viewport)) << "without a callback the tap goes on to the ancestors";
  std::vector<EventKey> tapped;
  f.view.state.on_event = [&](const EventKey& k) { tapped.push_back(k); };
  EXPECT_TRUE(f.view.tap(x, y, f.local, f.viewport));
  EXPECT_FALSE(f.view.tap(x, g.hour_y(12.0f), f.local, f.viewport));
  // One key is expected, as the first tap came before there was a callback and the tap at noon hit
  // no event.
  EXPECT_EQ(tapped, (std::vector<EventKey>{EventKey{EventKey::Event{"early"}}}));
  EXPECT_EQ(f.view.pointer_hover(x, y, f.local, f.viewport), CursorKind::Hand);

  EXPECT_TRUE(f.view.tap(buttons.prev.x, buttons.prev.y, f.local, f.viewport));
  EXPECT_EQ(f.view.state.date(), ymd(2025, 1, 8));
  EXPECT_FLOAT_EQ(f.view.state.grid.scroll_hours, 9.0f) << "a day without events shows 9:00";
}

// The day from the keys: the view is a stop, Left and Right step the day as
// its buttons do, Up and Down go along its events, all-day ones first,
// ringing the one reached, and Enter opens it; a screen reader meets the
// two buttons and the events as the view's children, each with its action.
TEST(DayView, TheKeysAndAScreenReaderReachItsButtonsAndEvents) {
  DayFixture f;
  f.store.put(day_event("trip", "c1", "2025-01-08", "2025-01-09", "Trip"));
  f.store.put(timed_event("m", "c1", f.at(2025, 1, 8, 9), f.at(2025, 1, 8, 10), "Morning"));
  std::vector<EventKey> opened;
  f.view.state.on_event = [&](const EventKey& k) { opened.push_back(k); };
  EXPECT_TRUE(f.view.is_focusable());
  // This paint without focus is the baseline for the count of boxes once an event is ringed.
  const DisplayList rest = f.paint();

  const auto cells = f.view.accessible_cells();
  // The order is previous day, next day, the all-day event, then the timed one; the indices used
  // further down depend on it.
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0].role, AccessibleRole::PushButton);
  EXPECT_EQ(cells[1].role, AccessibleRole::PushButton);
  EXPECT_FALSE(cells[0].name.empty());
  EXPECT_FALSE(cells[1].name.empty());
  EXPECT_EQ(cells[2].role, AccessibleRole::ListItem);
  EXPECT_EQ(cells[2].name, "Trip");
  EXPECT_NE(cells[3].name.find("Morning"), std::string::npos) << "a timed event is read with its times and title";

  f.view.set_focused(true);
  EXPECT_FALSE(f.view.key_action(KeyAction::Enter)) << "Enter with no event reached opens nothing";
  EXPECT_TRUE(f.view.key_action(KeyAction::Down));
  EXPECT_TRUE(f.view.key_action(KeyAction::Down));
  // The first Down reaches the all-day event at index 0 and the second the timed one at index 1.
  EXPECT_EQ(f.view.key_event(), std::optional<std::size_t>(1));
  EXPECT_FALSE(f.view.key_action(KeyAction::Down)) << "past the last event the arrow is the page's";
  const DisplayList ringed = f.paint();
  EXPECT_GT(ringed.boxes.size(), rest.boxes.size()) << "the event reached is not ringed";
  EXPECT_TRUE(f.view.key_action(KeyAction::Enter));
  // Up goes back from index 1 to 0, so Space opens the all-day event after Enter has opened the
  // timed one.
  EXPECT_TRUE(f.view.key_action(KeyAction::Up));
  EXPECT_TRUE(f.view.key_action(KeyAction::Space));
  EXPECT_EQ(opened, (std::vector<EventKey>{EventKey{EventKey::Event{"m"}}, EventKey{EventKey::Event{"trip"}}}));

  EXPECT_TRUE(f.view.key_action(KeyAction::Right));
  EXPECT_EQ(f.view.state.date(), ymd(2025, 1, 9));
  // Changing the day drops the event reached, since its index belonged to the other day's list.
  EXPECT_FALSE(f.view.key_event());
  EXPECT_TRUE(f.view.key_action(KeyAction::Left));
  EXPECT_EQ(f.view.state.date(), ymd(2025, 1, 8));
  f.paint();
  EXPECT_TRUE(f.view.activate_accessible_cell(1));
  EXPECT_EQ(f.view.state.date(), ymd(2025, 1, 9)) << "the next-day button's action";
  // Going back to the 8th brings its events back, so that cell 3 is the morning event again.
  EXPECT_TRUE(f.view.activate_accessible_cell(0));
  f.paint();
  EXPECT_TRUE(f.view.activate_accessible_cell(3));
  EXPECT_EQ(opened.back(), (EventKey{EventKey::Event{"m"}})) << "an event's action opens it";
}

TEST(DayView, TodayShowsTheCurrentTimeLineAndTicksEachMinute) {
  DayFixture f;
  f.set_time(2025, 1, 8, 14, 5);
  const DisplayList out = f.paint();
  const LayerPrimitive* layer = scroll_layer(out);
  ASSERT_TRUE(layer);
  EXPECT_TRUE(has_text(layer->list, "14:05"));
  EXPECT_FALSE(has_text(layer->list, "14:00")) << "the current time covers its hour label";
  EXPECT_TRUE(has_text(layer->list, "13:00"));
  EXPECT_TRUE(has_text(layer->list, "15:00"));
  // The line: two physical pixels high at scale 1, to the widget's right
  // edge from its left edge, or, when the catalog holds the clock icon (the
  // icon 4 px into the gutter, 16 px wide), from 4 px right of the icon.
  const LayerPrimitive* now = nullptr;
  for (const LayerPrimitive& child : layer->list.layers)
    if (has_text(child.list, "14:05")) now = &child;
  ASSERT_TRUE(now);
  // The line is the only box in the marker's list, so its size can be read from the first entry.
  ASSERT_EQ(now->list.boxes.size(), 1u);
  EXPECT_NEAR(now->list.boxes[0].rect.height, 2 * 2.0f / f.viewport.height, 1e-6f);
  // Whether the icon is there depends on what the process has registered in the catalog, so both
  // layouts are accepted.
  const bool icon = qim::vantrel_icon::icon_catalog_find("caltime") != nullptr;
  const float px = f.viewport.px_to_units_x(1);
  // With the icon, the line is shorter by 4 pixels of margin, 16 of icon and 4 of gap, 24 in all.
  EXPECT_NEAR(now->list.boxes[0].rect.width, f.local.width - (icon ? 24 * px : 0), px);
  EXPECT_NEAR(now->rect.min_x(), f.local.min_x() + (icon ? 4 * px : 0) - layer->rect.x, px);

  const auto deadline = f.view.next_deadline();
  ASSERT_TRUE(deadline);
  // The clock stands at 14:05:00 exactly, so the next minute is a full 60 s away on the steady
  // clock.
  EXPECT_EQ(*deadline - f.clock->steady, 60s);
}

TEST(DayView, GoToTodayRequestShowsTodayOnce) {
  DayFixture f;
  f.store.put(timed_event("a", "c1", f.at(2025, 1, 6, 7), f.at(2025, 1, 6, 8), "Early"));
  // The request only leaves a mark; the next paint acts on it, going to the 6th and scrolling to
  // that day's first event at 7:00.
  f.view.state.view.request_jump_to_today();
  f.paint();
  EXPECT_EQ(f.view.state.date(), ymd(2025, 1, 6));
  EXPECT_FLOAT_EQ(f.view.state.grid.scroll_hours, 7.0f);
  // If the request were not used up by the first paint, the second would jump back to the 6th.
  f.view.show_date(ymd(2025, 1, 8));
  f.paint();
  EXPECT_EQ(f.view.state.date(), ymd(2025, 1, 8));
}

TEST(DayView, ScrollingShiftsTheHourLayer) {
  DayFixture f;
  f.paint();
  // The hour height and the limits come from the paint before, so scrolling by that height moves
  // the view one hour.
  EXPECT_TRUE(f.view.scroll_by_wheel(f.view.state.hour_height, f.viewport));
  const auto shift = f.view.take_own_shift();
  ASSERT_TRUE(shift);
  EXPECT_EQ(shift->part, vantrel_calendar::kDayScrollKind);
  EXPECT_NEAR(shift->dy, f.view.state.hour_height, 1e-6f);
  // Taking the shift clears it, so the same move is not applied twice.
  EXPECT_FALSE(f.view.take_own_shift());
  // A turn far past the end still moves the view, up to the limit; the one after it has nowhere to
  // go and is refused.
  EXPECT_TRUE(f.view.scroll_by_wheel(100.0f, f.viewport));
  EXPECT_FALSE(f.view.scroll_by_wheel(1.0f, f.viewport)) << "at the last hour";
  EXPECT_FLOAT_EQ(f.view.scroll_metrics()->offset, vantrel_calendar::kScrollHighest);
}

// Hours left between pixels by a wheel's move are drawn again every frame of
// a scroll instead of being copied along.
TEST(DayView, AWheelMovesTheHoursByWholePixels) {
  // The expected moves are 6, -12 and 46 pixels, as std::round takes a half away from zero. The
  // view starts at 9:00, so there is room to scroll either way.
  for (const float px : {6.228f, -12.4f, 45.5f}) {
    DayFixture f;
    f.paint();
    ASSERT_TRUE(f.view.scroll_by_wheel(px * 2.0f / f.viewport.height, f.viewport)) << px;
    const auto shift = f.view.take_own_shift();
    ASSERT_TRUE(shift) << px;
    // Half the viewport height turns units back into pixels, undoing the conversion made for the
    // wheel: 6 pixels are about 0.01714 units at a height of 700.
    EXPECT_NEAR(shift->dy * 0.5f * f.viewport.height, std::round(px), 1e-3f) << px;
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar_day
