#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calendar_localization/tests/icu_reference.h"
#include "vantrel_widgets/vantrelCalSelect/cal_select_layout.h"
#include "vantrel_widgets/vantrelCalSelect/vantrel_cal_select.h"
#include "vantrel_widgets/vantrelCalSelect/tests/selector_fixture.h"

namespace qim::vantrel_widgets::vantrel_cal_select {
namespace {

using namespace std::chrono;
using namespace testing;

std::string date_label(const Date& d) {
  return std::to_string(static_cast<int>(d.year())) + "-" + std::to_string(static_cast<unsigned>(d.month())) + "-" +
         std::to_string(static_cast<unsigned>(d.day()));
}

const Rect kKeysRect = widget(300.0f);

/// A selector keys are pressed on, and what they show.
struct Keyed : Selector {
  using Selector::Selector;
  Rect cell_of(const Date& d) const {
    const unsigned w = (weekday{sys_days{s->shown_month}}.c_encoding() + 6) % 7;
    const unsigned index = w + static_cast<unsigned>(d.day()) - 1;
    return cal_select_layout(kKeysRect, kViewport).day_cell(static_cast<int>(index / 7), static_cast<int>(index % 7));
  }
  /// Where the ring is drawn: the one box a focused paint adds, last.
  std::optional<Rect> ring() {
    DisplayList plain, ringed;
    const bool focused = s->focused();
    s->set_focused(false);
    s->render(plain, kKeysRect, kViewport);
    s->set_focused(true);
    s->render(ringed, kKeysRect, kViewport);
    s->set_focused(focused);
    if (ringed.boxes.size() != plain.boxes.size() + 1) return std::nullopt;
    return ringed.boxes.back().rect;
  }
};

// From the keyboard alone, the arrows walk the ring a day and a week, the
// page keys a month (keeping the day where the month has it), Home and End
// to the week's Monday and Sunday; each time the shown month follows the
// ring over month and year edges, and nothing is picked until Enter, which
// picks the ringed day as a tap would.
TEST(CalSelectKeys, TheKeysWalkTheRingAcrossMonthsAndYearsAndEnterPicks) {
  Keyed f(2026y / December / 30d);
  EXPECT_TRUE(f.s->is_focusable());
  EXPECT_FALSE(f.s->key_action(KeyAction::Right)) << "an unfocused selector takes no key";
  EXPECT_TRUE(f.s->set_focused(true)) << "the ring shows at once";
  struct Step {
    KeyAction key;
    Date ringed;
  } steps[] = {
      {KeyAction::Right, 2026y / December / 31d}, {KeyAction::Right, 2027y / January / 1d},
      {KeyAction::Left, 2026y / December / 31d},  {KeyAction::Down, 2027y / January / 7d},
      {KeyAction::Up, 2026y / December / 31d},    {KeyAction::PageDown, 2027y / January / 31d},
      {KeyAction::PageDown, 2027y / February / 28d}, {KeyAction::PageUp, 2027y / January / 28d},
      {KeyAction::Home, 2027y / January / 25d},   {KeyAction::End, 2027y / January / 31d},
      {KeyAction::PageDown, 2027y / February / 28d}, {KeyAction::Down, 2027y / March / 7d},
      {KeyAction::PageUp, 2027y / February / 7d}, {KeyAction::PageUp, 2027y / January / 7d},
      {KeyAction::PageUp, 2026y / December / 7d}, {KeyAction::Up, 2026y / November / 30d},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(::testing::Message() << "key " << static_cast<int>(step.key) << " to " << date_label(step.ringed));
    EXPECT_TRUE(f.s->key_action(step.key));
    EXPECT_EQ(f.s->key_day(), step.ringed);
    EXPECT_EQ(f.s->shown_month, step.ringed.year() / step.ringed.month() / 1d);
    const auto ring = f.ring();
    ASSERT_TRUE(ring) << "no ring";
    const Rect cell = f.cell_of(step.ringed);
    EXPECT_NEAR(ring->x, cell.x, 1e-4f);
    EXPECT_NEAR(ring->y, cell.y, 1e-4f);
    EXPECT_TRUE(f.picked.empty()) << "a key that walks the ring picked";
    EXPECT_EQ(f.s->selected_date, 2026y / December / 30d);
  }
  // Two months on and two days: over the year edge to 1 February, then Enter.
  for (KeyAction key : {KeyAction::PageDown, KeyAction::PageDown, KeyAction::Right, KeyAction::Right}) f.s->key_action(key);
  ASSERT_EQ(f.s->key_day(), 2027y / February / 1d);
  EXPECT_FALSE(f.s->key_action(KeyAction::Escape)) << "Escape belongs to the dialog";
  EXPECT_TRUE(f.s->key_action(KeyAction::Enter));
  ASSERT_EQ(f.picked, std::vector<Date>{2027y / February / 1d});
  EXPECT_EQ(f.s->selected_date, 2027y / February / 1d);
  // Space picks too; a ring left where the pick is picks nothing again.
  f.s->key_action(KeyAction::Left);
  EXPECT_TRUE(f.s->key_action(KeyAction::Space));
  EXPECT_EQ(f.picked.back(), 2027y / January / 31d);
  EXPECT_EQ(f.s->shown_month, 2027y / January / 1d);
  f.s->key_action(KeyAction::Enter);
  EXPECT_EQ(f.picked.size(), 2u);
}

// Enter on a day does in every mode what a tap on that day does: the same
// callbacks with the same dates, the same range, a refused end refused.
TEST(CalSelectKeys, EnterPicksAsATapDoesInEveryMode) {
  const Date opened = 2027y / January / 10d;
  struct Case {
    std::optional<CalSelectMode> mode;
    MaybeDate start, end;
    Date day;
  } cases[] = {
      {std::nullopt, {}, {}, 2027y / January / 12d},
      {CalSelectMode::range, {}, {}, 2027y / January / 20d},
      {CalSelectMode::range_start, 2027y / January / 10d, 2027y / January / 12d, 2027y / January / 15d},
      {CalSelectMode::range_start_linked, 2027y / January / 10d, 2027y / January / 12d, 2027y / January / 3d},
      {CalSelectMode::range_end, 2027y / January / 10d, 2027y / January / 12d, 2027y / January / 20d},
      {CalSelectMode::range_end, 2027y / January / 10d, 2027y / January / 12d, 2027y / January / 8d},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << (c.mode ? static_cast<int>(*c.mode) : -1) << " day " << date_label(c.day));
    Keyed tapped(opened, c.mode, c.start, c.end), keyed(opened, c.mode, c.start, c.end);
    if (c.mode == CalSelectMode::range_start_linked) {
      tapped.s->range_end_hint = keyed.s->range_end_hint = 2027y / January / 12d;
    }
    ASSERT_TRUE(tapped.tap_day(static_cast<unsigned>(c.day.day())));
    keyed.s->set_focused(true);
    const int days_on = static_cast<int>((sys_days{c.day} - sys_days{opened}).count());
    for (int i = 0; i < std::abs(days_on); ++i) keyed.s->key_action(days_on > 0 ? KeyAction::Right : KeyAction::Left);
    ASSERT_EQ(keyed.s->key_day(), c.day);
    EXPECT_TRUE(keyed.s->key_action(KeyAction::Enter));
    EXPECT_EQ(keyed.picked, tapped.picked);
    EXPECT_EQ(keyed.ranges, tapped.ranges);
    EXPECT_EQ(keyed.s->range_start, tapped.s->range_start);
    EXPECT_EQ(keyed.s->range_end, tapped.s->range_end);
    EXPECT_EQ(keyed.s->selected_date, tapped.s->selected_date);
  }
}

// A tap moves the ring to the day tapped, so the keys go on from there;
// the header's arrows bring another month in with the ring on its first
// day, or on the selected day in the selected day's month.
TEST(CalSelectKeys, TheRingFollowsTapsAndTheShownMonth) {
  Keyed f(2027y / January / 10d);
  f.s->set_focused(true);
  EXPECT_EQ(f.s->key_day(), 2027y / January / 10d);
  ASSERT_TRUE(f.tap_day(21));
  EXPECT_EQ(f.s->key_day(), 2027y / January / 21d);
  f.s->key_action(KeyAction::Down);
  EXPECT_EQ(f.s->key_day(), 2027y / January / 28d);
  f.s->shift_month(1);
  EXPECT_EQ(f.s->key_day(), 2027y / February / 1d);
  f.s->shift_month(-1);
  EXPECT_EQ(f.s->key_day(), 2027y / January / 28d);
  f.s->shift_month(-1);
  f.s->shift_month(1);
  f.s->key_action(KeyAction::Up);
  EXPECT_EQ(f.s->key_day(), 2027y / January / 21d);
}

// To assistive technology the selector is a table named by the shown month
// in the language, its cells the month's days named by their full dates,
// placed where they are drawn; the ringed day is the selected cell, and
// activating a cell picks that day.
TEST(CalSelectKeys, AssistiveTechnologyReadsTheMonthAsATable) {
  struct Case {
    const char* locale;
    const char* plain;
  } cases[] = {{"en_GB@names=en", "en_GB"}, {"de@hours=h23;numbers=latn", "de"}, {"pl@hours=h23;numbers=latn", "pl"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    Keyed f(2026y / December / 31d);
    f.s->texts.locale = c.locale;
    EXPECT_TRUE(f.s->accessible_cells().empty()) << "cells before the first paint";
    f.s->set_focused(true);
    f.s->key_action(KeyAction::Right);
    DisplayList out;
    f.s->render(out, kKeysRect, kViewport);
    const AccessibleNode node = f.s->accessible();
    EXPECT_EQ(node.role, AccessibleRole::Table);
    EXPECT_EQ(node.name, calendar_localization::testing::icu_text(c.plain, "yMMMM", 2027y / January / 1d, 0s));
    const auto cells = f.s->accessible_cells();
    ASSERT_EQ(cells.size(), 31u);
    std::size_t selected = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const Date d = 2027y / January / day{static_cast<unsigned>(i + 1)};
      EXPECT_EQ(cells[i].role, AccessibleRole::TableCell);
      EXPECT_EQ(cells[i].name, calendar_localization::testing::icu_text(c.plain, "yMMMMEEEEd", d, 0s));
      EXPECT_EQ(cells[i].bounds, f.cell_of(d));
      if (cells[i].selected) {
        ++selected;
        EXPECT_EQ(d, 2027y / January / 1d);
        EXPECT_EQ(node.selected_cell_key, cells[i].key);
      }
    }
    EXPECT_EQ(selected, 1u);
    // 1 January 2027 is a Friday: the first row's fifth column.
    EXPECT_EQ(cells[0].row, 0u);
    EXPECT_EQ(cells[0].column, 4u);
    EXPECT_EQ(cells[30].row, 4u);
    EXPECT_EQ(cells[30].column, 6u);
    EXPECT_TRUE(f.s->activate_accessible_cell(14));
    EXPECT_EQ(f.picked, std::vector<Date>{2027y / January / 15d});
    EXPECT_FALSE(f.s->activate_accessible_cell(31));
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_cal_select
