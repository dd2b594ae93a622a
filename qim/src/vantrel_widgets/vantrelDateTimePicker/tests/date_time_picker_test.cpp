/*
 * Drives the picker directly through its pointer, scroll, key and render calls, with no window.
 * The value rules, the wheel motion and the column geometry are also tested on their own as plain
 * functions. Tests that depend on time replace the picker's clock with one they advance by hand,
 * so drags and settling animations give the same result on each run. Scroll tests first point at a
 * column, because the scroll turns the wheel that was made active.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "vantrel_widgets/vantrelDateTimePicker/vantrel_date_time_picker.h"

namespace qim::vantrel_widgets::vantrel_date_time_picker {
namespace {

using namespace std::chrono_literals;

const LayoutContext kCtx{600, 400, 1};
const Rect kLocal{0, 0, 1.0f, 1.0f};  // 300 x 200 logical px

// A hand-driven clock. The picker's callback captures this object's address, so it must stay in
// place and outlive the picker's use of it; the tests declare it before the picker for that
// reason.
struct Clocked {
  Instant now = Instant{} + 1000s;
  void attach(VantrelDateTimePicker& p) {
    p.clock = [this] { return now; };
  }
};

// Rectangles are positioned by their centre, so x is already the middle of the column.
float column_centre(VantrelDateTimePicker& p, std::size_t wheel) { return p.wheel_columns(kLocal, kCtx)[wheel].x; }

// Local y of a point `rows` rows above the centre row.
float rows_up(float rows) { return kCtx.px_to_units_y(32.0f * rows); }

TEST(DateTimeValueRules, NormalisingClampsEveryFieldIntoItsRange) {
  // With step 15, the out-of-range minute 99 is first clamped to 59 and then snapped down to 45.
  // The last two cases show that fields without a wheel in the mode are reset: the day to 1, and
  // for Year the month as well.
  const ValueLimits limits{1900, 2100, 15};
  struct Case {
    DateTimePickerMode mode;
    DateTimeValue in, want;
  } cases[] = {
      {DateTimePickerMode::Date, {2024, 2, 31, 10, 59}, {2024, 2, 29, 10, 45}},
      {DateTimePickerMode::Date, {2023, -3, -1, -5, -7}, {2023, 1, 1, 0, 0}},
      {DateTimePickerMode::Date, {1800, 13, 40, 99, 99}, {1900, 12, 31, 23, 45}},
      {DateTimePickerMode::MonthYear, {2030, 5, 17, 0, 0}, {2030, 5, 1, 0, 0}},
      {DateTimePickerMode::Year, {2030, 5, 17, 0, 0}, {2030, 1, 1, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(normalise(c.in, c.mode, limits), c.want);
  }
}

TEST(DateTimeValueRules, MinuteStepIsKeptBetweenOneAndThirty) {
  EXPECT_EQ(wheel_count(WheelKind::Minute, {}, {1900, 2100, 0}), 60);
  // 45 is held to 30, leaving the items 0 and 30; minute 59 below therefore snaps down to 30.
  EXPECT_EQ(wheel_count(WheelKind::Minute, {}, {1900, 2100, 45}), 2);
  EXPECT_EQ(normalise({2026, 1, 1, 10, 59}, DateTimePickerMode::Time24, {1900, 2100, 45}).minute, 30);
}

TEST(DateTimePicker, MovingTheYearOffALeapDayKeepsAValidDate) {
  VantrelDateTimePicker p(DateTimePickerMode::Date);
  std::vector<DateTimeValue> seen;
  p.on_change = std::make_shared<DateTimeChange>([&](const DateTimeValue& v, DateTimePickerMode) { seen.push_back(v); });
  p.set_value({2024, 2, 29, 0, 0});
  // A value set by the owner is not reported back through on_change.
  EXPECT_TRUE(seen.empty());
  p.wheel_pointer(column_centre(p, 2), 0, kLocal, kCtx);
  EXPECT_EQ(p.active_wheel(), 2u);
  // A whole step is 0.12 of scroll. The first -0.06 is only accumulated; the second completes
  // -0.12 and turns the year back by one, where February has 28 days, so the day wheel shrinks
  // too.
  EXPECT_TRUE(p.scroll_by_wheel(-0.06f, kCtx));
  EXPECT_TRUE(seen.empty());  // half a step
  p.scroll_by_wheel(-0.06f, kCtx);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], (DateTimeValue{2023, 2, 28, 0, 0}));
  EXPECT_EQ(p.wheel_items(0), 28);
  EXPECT_EQ(p.centre_texts(), (std::vector<std::string>{"28", "Feb", "2023"}));
  // Reading the flag clears it, so the second call answers false.
  EXPECT_TRUE(p.take_changed());
  EXPECT_FALSE(p.take_changed());
}

// The month wheel scrolled one month at a time through the year, back from
// December to January and on to December again: the chosen 31st shows
// where a month has it and the month's last day where it has not, so
// passing February does not leave the 28th.
TEST(DateTimePicker, TheMonthWheelThroughTheYearKeepsTheChosenDay) {
  using namespace std::chrono;
  VantrelDateTimePicker p(DateTimePickerMode::Date);
  p.set_value({2026, 12, 31, 0, 0});
  p.wheel_pointer(column_centre(p, 1), 0, kLocal, kCtx);
  ASSERT_EQ(p.active_wheel(), 1u);
  const auto expect_month = [&](int m) {
    // The expected last day comes from std::chrono rather than days_in_month, so the picker is not
    // checked against its own rule.
    const auto last = static_cast<int>(unsigned(year_month_day_last{year{2026}, month_day_last{month(unsigned(m))}}.day()));
    const int day = std::min(31, last);
    EXPECT_EQ(p.value(), (DateTimeValue{2026, m, day, 0, 0}));
    EXPECT_EQ(p.wheel_items(0), last);
    EXPECT_EQ(p.centre_texts()[0], std::to_string(day));
  };
  for (int m = 11; m >= 1; --m) {
    SCOPED_TRACE("back to month " + std::to_string(m));
    p.scroll_by_wheel(-0.12f, kCtx);
    expect_month(m);
  }
  for (int m = 2; m <= 12; ++m) {
    SCOPED_TRACE("on to month " + std::to_string(m));
    p.scroll_by_wheel(0.12f, kCtx);
    expect_month(m);
  }
  // A day the user picks while in a short month is the day kept.
  for (int m = 12; m > 2; --m) p.scroll_by_wheel(-0.12f, kCtx);
  // February shows the 28th for the chosen 31st. One step back on the day wheel picks the 27th,
  // which replaces the 31st as the chosen day, so March shows 27 and not 31.
  p.wheel_pointer(column_centre(p, 0), 0, kLocal, kCtx);
  p.scroll_by_wheel(-0.12f, kCtx);
  p.wheel_pointer(column_centre(p, 1), 0, kLocal, kCtx);
  p.scroll_by_wheel(0.12f, kCtx);
  EXPECT_EQ(p.value(), (DateTimeValue{2026, 3, 27, 0, 0}));
}

TEST(DateTimePicker, TwelveHourWheelsShowAndSwitchTheHalfDay) {
  VantrelDateTimePicker p(DateTimePickerMode::Time12);
  p.set_value({2026, 1, 1, 13, 5});
  EXPECT_EQ(p.centre_texts(), (std::vector<std::string>{"01", "05", "PM"}));
  p.wheel_pointer(column_centre(p, 2), 0, kLocal, kCtx);
  // Turning PM to AM keeps the hour within its half: 13 % 12 + 0 = 1.
  p.scroll_by_wheel(-0.12f, kCtx);
  EXPECT_EQ(p.value().hour, 1);
  EXPECT_EQ(p.value().minute, 5);
  // Midnight is hour 0, which a twelve-hour wheel shows as 12.
  p.set_value({2026, 1, 1, 0, 0});
  EXPECT_EQ(p.centre_texts()[0], "12");
}

TEST(DateTimePicker, MinuteStepSnapsDown) {
  VantrelDateTimePicker p(DateTimePickerMode::Time24);
  // Set before the value, so that set_value snaps with this step: 59 goes to 45, and the wheel has
  // 60 / 15 = 4 items.
  p.minute_step = 15;
  p.set_value({2026, 1, 1, 10, 59});
  EXPECT_EQ(p.value().minute, 45);
  EXPECT_EQ(p.wheel_items(1), 4);
}

TEST(DateTimePicker, HourWheelWrapsUnlessTold) {
  for (bool no_wrap : {false, true}) {
    SCOPED_TRACE(no_wrap);
    Clocked clock;
    VantrelDateTimePicker p(DateTimePickerMode::Time24);
    clock.attach(p);
    p.no_wrap = no_wrap;
    p.set_value({2026, 1, 1, 23, 0});
    const float x = column_centre(p, 0);
    ASSERT_TRUE(p.pointer_down(x, 0, kLocal, kCtx));
    clock.now += 20ms;
    p.pointer_moved(x, rows_up(1.0f), kLocal, kCtx);  // dragging up brings later items
    // One row past 23 is position 24: a wrapping wheel takes 24 % 24 = 0, the other is held at its
    // last item. The value follows the drag without waiting for the release.
    EXPECT_EQ(p.value().hour, no_wrap ? 23 : 0);
  }
}

TEST(DateTimePicker, TapBelowTheCentreSettlesOnTheNextItem) {
  Clocked clock;
  VantrelDateTimePicker p(DateTimePickerMode::Time24);
  clock.attach(p);
  p.set_value({2026, 1, 1, 10, 0});
  const float x = column_centre(p, 0);
  // Positive y points up, so the negated offset lies one row below the centre. Press and release
  // at the same point make a tap, which moves the wheel from 10 to 11.
  p.pointer_down(x, -rows_up(1.0f), kLocal, kCtx);
  p.pointer_up(x, -rows_up(1.0f), kLocal, kCtx);
  EXPECT_TRUE(p.wheel_animating(0));
  ASSERT_TRUE(p.next_deadline());
  // The frame limit makes an animation that never settles fail the test instead of hanging it: 60
  // frames of 16 ms are 0.96 s.
  for (int i = 0; i < 60 && p.wheel_animating(0); ++i) {
    clock.now += 16ms;
    p.advance_animation(clock.now, kCtx);
  }
  EXPECT_FALSE(p.wheel_animating(0));
  // A resting wheel asks for no further wake-up, and its position is exactly the item, not merely
  // close to it.
  EXPECT_FALSE(p.next_deadline());
  EXPECT_EQ(p.wheel_position(0), 11.0f);
  EXPECT_EQ(p.value().hour, 11);
}

TEST(DateTimePicker, ReleaseAfterARestDoesNotFling) {
  Clocked clock;
  VantrelDateTimePicker p(DateTimePickerMode::Time24);
  clock.attach(p);
  p.set_value({2026, 1, 1, 5, 0});
  const float x = column_centre(p, 0);
  p.pointer_down(x, 0, kLocal, kCtx);
  // Four moves of 0.3 rows in 40 ms take the wheel from 5 to 6.2, fast enough for a fling if
  // released at once.
  for (int i = 1; i <= 4; ++i) {
    clock.now += 10ms;
    p.pointer_moved(x, rows_up(0.3f * static_cast<float>(i)), kLocal, kCtx);
  }
  // The 80 ms pause makes those samples too old to count, so the wheel settles on the nearest
  // item, 6.
  clock.now += 80ms;
  p.pointer_up(x, rows_up(1.2f), kLocal, kCtx);
  for (int i = 0; i < 100 && p.wheel_animating(0); ++i) {
    clock.now += 16ms;
    p.advance_animation(clock.now, kCtx);
  }
  EXPECT_EQ(p.value().hour, 6);
}

TEST(WheelMotion, FlingVelocityIsClampedAndNeedsRecentSamples) {
  const Instant t0{};
  std::vector<WheelSample> fast;
  // Two items every 10 ms is 200 items/s, above the limit, so the limit is returned.
  for (int i = 0; i <= 5; ++i) fast.push_back({t0 + std::chrono::milliseconds(10 * i), 2.0f * static_cast<float>(i)});
  const Instant last = fast.back().at;
  EXPECT_FLOAT_EQ(fling_velocity(fast, last), kMaxFling);  // 200 items/s
  // A fling travels its velocity divided by the divisor. At the limit that comes to about 60
  // items, so one from item 10 ends at 70.
  EXPECT_EQ(std::lround(10.0f + kMaxFling / kFlingDivisor), 70);
  EXPECT_EQ(fling_velocity(fast, last + 80ms), 0.0f);
  std::vector<WheelSample> slow;
  for (int i = 0; i <= 5; ++i) slow.push_back({t0 + std::chrono::milliseconds(10 * i), 0.1f * static_cast<float>(i)});
  EXPECT_NEAR(fling_velocity(slow, last), 10.0f, 1e-3);
  // A single sample spans no time, so it gives no velocity.
  EXPECT_EQ(fling_velocity({slow.back()}, last), 0.0f);
}

TEST(WheelMotion, SpringStartsWhereAndHowFastItWasReleased) {
  // Arguments are the position, the velocity, the target and the start time. Matching the first
  // two at time 0 lets the wheel go from drag to animation without a jump; after 3 s it has
  // practically reached 7.
  const auto s = WheelSettle::from(3.4f, 5.0f, 7.0f, Instant{});
  EXPECT_NEAR(s.position_at(0.0f), 3.4f, 1e-5);
  EXPECT_NEAR(s.velocity_at(0.0f), 5.0f, 1e-4);
  EXPECT_NEAR(s.position_at(3.0f), 7.0f, 1e-3);
}

TEST(WheelMotion, ScrollStepsTakeWholeMultiples) {
  // 0.25 holds two steps of 0.12, and the remaining 0.01 stays in the accumulator for the next
  // scroll.
  float acc = 0.25f;
  EXPECT_EQ(take_scroll_steps(acc), 2);
  EXPECT_NEAR(acc, 0.01f, 1e-5);
  acc = -0.11f;
  EXPECT_EQ(take_scroll_steps(acc), 0);
  // Sums of small float scrolls can fall just short of a whole step; without the tolerance such a
  // step would be lost.
  acc = -0.1199f;  // within the rounding tolerance of a whole step
  EXPECT_EQ(take_scroll_steps(acc), -1);
}

TEST(DateTimePickerGeometry, GapNarrowsWithTheWidth) {
  // Pairs around each threshold: two columns keep the narrow gap of 4 up to 240 px and get the
  // full 8 from 241.
  EXPECT_EQ(column_gap(2, 170, 8), 3.0f);
  EXPECT_EQ(column_gap(2, 240, 8), 4.0f);
  EXPECT_EQ(column_gap(2, 241, 8), 8.0f);
  EXPECT_EQ(column_gap(3, 210, 8), 3.0f);
  EXPECT_EQ(column_gap(3, 270, 8), 4.0f);
  EXPECT_EQ(column_gap(3, 300, 8), 8.0f);
  VantrelDateTimePicker p(DateTimePickerMode::Date);
  // Two gaps of 8 leave 284 - 16 = 268 px, shared by the weights 0.78, 0.96 and 1.26, about 69.7,
  // 85.8 and 112.6 px.
  const auto cols = p.wheel_columns(kLocal, kCtx);  // 300 px: inset 8, area 284, gap 8
  ASSERT_EQ(cols.size(), 3u);
  EXPECT_NEAR(kCtx.units_to_px_x(cols[0].min_x() - kLocal.min_x()), 8.0f, 1e-3);
  EXPECT_NEAR(kCtx.units_to_px_x(cols[1].min_x() - cols[0].max_x()), 8.0f, 1e-3);
  EXPECT_NEAR(kCtx.units_to_px_x(cols[2].width) / kCtx.units_to_px_x(cols[0].width), 1.26f / 0.78f, 1e-4);
}

TEST(DateTimePicker, RowsStayInsideTheInsetArea) {
  VantrelDateTimePicker p(DateTimePickerMode::Date);
  DisplayList out;
  p.render(out, kLocal, kCtx);
  EXPECT_TRUE(out.texts.empty());
  ASSERT_EQ(out.layers.size(), 1u);
  const auto& rows = out.layers[0];
  // The rows go into a clipped layer, so those scrolled partly out of view are cut at the inset of
  // 10 px at top and bottom.
  EXPECT_NE(rows.clip, 0);
  EXPECT_NEAR(kCtx.units_to_px_y(rows.rect.height), 200.0f - 2 * 10.0f, 1e-3);
  std::vector<std::string> bold;
  for (const auto& t : rows.list.texts) {
    if (t.style_bytes[2] == 2) bold.push_back(t.text);
  }
  // No value is set here, so this is the date the picker itself starts with, not the 1 January of
  // a default DateTimeValue. Only the centre row of each column is bold.
  EXPECT_EQ(bold, (std::vector<std::string>{"20", "Jun", "2026"}));
}

TEST(DateTimePicker, NonInteractivePickerIgnoresInput) {
  VantrelDateTimePicker p(DateTimePickerMode::Time24);
  p.interactive = false;
  EXPECT_FALSE(p.pointer_down(column_centre(p, 0), 0, kLocal, kCtx));
  EXPECT_FALSE(p.scroll_by_wheel(1.0f, kCtx));
}

// From the keyboard alone: the picker is a Tab stop whose arrows turn the
// wheel they are on one item at a time (reported as a notch of the mouse
// wheel is) and move between the wheels, leaving an arrow past the last
// wheel to the dialog; the ring marks the wheel; a screen reader hears the
// value; an unfocused or inert picker takes no key.
TEST(DateTimePicker, TheKeysTurnTheFocusedWheel) {
  VantrelDateTimePicker p(DateTimePickerMode::Date);
  std::vector<DateTimeValue> seen;
  p.on_change = std::make_shared<DateTimeChange>([&](const DateTimeValue& v, DateTimePickerMode) { seen.push_back(v); });
  p.set_value({2027, 1, 31, 0, 0});
  EXPECT_TRUE(p.is_focusable());
  // The picker has wheels and a value by now, so the refusal comes from the missing focus alone.
  EXPECT_FALSE(p.key_action(KeyAction::Down)) << "an unfocused picker takes no key";
  EXPECT_TRUE(p.set_focused(true));
  EXPECT_TRUE(p.take_redraw_request()) << "the ring shows at once";
  struct Step { KeyAction key; bool taken; std::size_t wheel; DateTimeValue value; };
  // Left on the first wheel, Right on the last and Enter are refused and change nothing. Down on
  // the month wheel goes from 31 January to February and shows the 28th.
  const Step steps[] = {
      {KeyAction::Left, false, 0, {2027, 1, 31, 0, 0}},  {KeyAction::Up, true, 0, {2027, 1, 30, 0, 0}},
      {KeyAction::Down, true, 0, {2027, 1, 31, 0, 0}},   {KeyAction::Right, true, 1, {2027, 1, 31, 0, 0}},
      {KeyAction::Down, true, 1, {2027, 2, 28, 0, 0}},   {KeyAction::Right, true, 2, {2027, 2, 28, 0, 0}},
      {KeyAction::Up, true, 2, {2026, 2, 28, 0, 0}},     {KeyAction::Right, false, 2, {2026, 2, 28, 0, 0}},
      {KeyAction::Enter, false, 2, {2026, 2, 28, 0, 0}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(static_cast<int>(s.key));
    EXPECT_EQ(p.key_action(s.key), s.taken);
    EXPECT_EQ(p.active_wheel(), s.wheel);
    EXPECT_EQ(p.value(), s.value);
    // A key turn lands at once, without the settling animation that a tap starts.
    EXPECT_FALSE(p.wheel_animating(s.wheel));
  }
  // Of the nine keys only the two Up and two Down presses change the value; moving between wheels
  // reports nothing.
  EXPECT_EQ(seen.size(), 4u) << "each turn is reported once";
  const auto node = p.accessible();
  EXPECT_EQ(node.role, AccessibleRole::SpinButton);
  EXPECT_EQ(node.name, "28 Feb 2026");
  DisplayList plain, ringed;
  // The unfocused picture is the baseline: the ring shows up as additional boxes in the focused
  // one.
  p.set_focused(false);
  p.render(plain, kLocal, kCtx);
  p.set_focused(true);
  p.render(ringed, kLocal, kCtx);
  EXPECT_GT(ringed.boxes.size(), plain.boxes.size()) << "no ring round the focused wheel";
  // The picker still has the focus here, so it is the inert state that refuses the key.
  p.interactive = false;
  EXPECT_FALSE(p.is_focusable());
  EXPECT_FALSE(p.key_action(KeyAction::Down));
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_date_time_picker
