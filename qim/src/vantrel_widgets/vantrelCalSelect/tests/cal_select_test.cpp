/*
 * Drives the date selector through the Selector fixture, whose clock stands at 15 December 2026,
 * and checks picking, header navigation and drawing. Taps go to cell centres worked out by the
 * same cal_select_layout the selector uses, so they run through its own hit testing; the tests
 * then read its public state and the callbacks kept in picked and ranges. The drawing tests render
 * into a DisplayList instead and search its boxes, images and texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "vantrel_widgets/vantrelCalSelect/cal_select_layout.h"
#include "vantrel_widgets/vantrelCalSelect/vantrel_cal_select.h"
#include "calendar_localization/tests/icu_reference.h"
#include "vantrel_widgets/vantrelCalSelect/tests/selector_fixture.h"

namespace qim::vantrel_widgets::vantrel_cal_select {
namespace {

using namespace std::chrono;
using namespace testing;

// The 5th lies before the open start, so it becomes a new start; the 12th closes that range, and
// the 20th, coming after a closed range, opens another although it is later than both ends.
TEST(CalSelect, ARangeIsTwoTapsAndAnEarlierSecondTapRestartsIt) {
  Selector f(2026y / March / 1d, CalSelectMode::range);
  const unsigned taps[] = {10, 5, 12, 20};
  const std::pair<MaybeDate, MaybeDate> want[] = {{2026y / March / 10d, {}},
                                                  {2026y / March / 5d, {}},
                                                  {2026y / March / 5d, 2026y / March / 12d},
                                                  {2026y / March / 20d, {}}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(f.tap_day(taps[i]));
    EXPECT_EQ(f.s->range_start, want[i].first) << "tap " << i;
    EXPECT_EQ(f.s->range_end, want[i].second) << "tap " << i;
  }
  // An unfinished range is reported too, with an empty end.
  EXPECT_EQ(f.ranges.size(), 4u);
}

TEST(CalSelect, AnEndBeforeTheStartIsRefusedSilently) {
  Selector f(2026y / March / 10d, CalSelectMode::range_end, 2026y / March / 10d, 2026y / March / 12d);
  f.s->shift_month(1);
  // tap_day finds its cell from shown_month, so March must be back before the 9th is tapped.
  f.s->shown_month = 2026y / March / 1d;
  // The tap still counts as handled: refusing the day is up to pick_date, which tells tap nothing.
  EXPECT_TRUE(f.tap_day(9));
  EXPECT_EQ(f.s->range_end, 2026y / March / 12d);
  EXPECT_TRUE(f.picked.empty());
  EXPECT_TRUE(f.ranges.empty());
  f.tap_day(10);
  EXPECT_EQ(f.s->range_end, 2026y / March / 10d) << "the start itself is allowed";
}

TEST(CalSelect, PickingTheSelectedDateAgainCallsBackOnlyInRangeModes) {
  Selector single(2026y / March / 10d);
  single.tap_day(10);
  EXPECT_TRUE(single.picked.empty());
  Selector ranged(2026y / March / 10d, CalSelectMode::range_start, 2026y / March / 10d, 2026y / March / 8d);
  EXPECT_FALSE(ranged.s->range_end) << "an initial end before the start is dropped";
  // The 10th is already selected, which would silence single mode; a range mode reports it through
  // both callbacks.
  ranged.tap_day(10);
  EXPECT_EQ(ranged.picked.size(), 1u);
  EXPECT_EQ(ranged.ranges.size(), 1u);
}

TEST(CalSelect, LinkedStartsTakeTheirEndFromThePredicateOrTheHint) {
  Selector f(2026y / March / 1d, CalSelectMode::range_start_linked, 2026y / March / 1d, 2026y / March / 8d);
  f.tap_day(4);
  EXPECT_EQ(f.s->range_end, 2026y / March / 8d);
  f.tap_day(20);
  EXPECT_EQ(f.s->range_end, 2026y / March / 20d) << "never before the start";
  // The predicate outranks the hint: by the hint alone, a start on the 2nd would end on the 8th.
  f.s->single_day_predicate = [] { return true; };
  f.tap_day(2);
  EXPECT_EQ(f.s->range_end, 2026y / March / 2d);
}

// A column's meaning depends on the width: column 5 is today in the compact header at 221 px and
// the next month in the wide one at 222 px. Today lands on December 2026 because of the fixture's
// clock.
TEST(CalSelect, HeaderArrowsMoveByMonthsAndYears) {
  struct Case {
    Date from;
    float px;
    int column;
    Date shown;
  } cases[] = {
      {2026y / December / 3d, 300, 6, 2027y / December / 1d},  // »
      {2026y / January / 3d, 300, 1, 2025y / December / 1d},   // ‹
      {2026y / January / 3d, 300, 0, 2025y / January / 1d},    // «
      {2026y / January / 3d, 221, 0, 2025y / December / 1d},   // compact ‹ (inner width 209 px)
      {2026y / January / 3d, 221, 1, 2026y / January / 1d},    // compact title: nothing
      {2026y / January / 3d, 221, 5, 2026y / December / 1d},   // compact today
      {2026y / January / 3d, 222, 5, 2026y / February / 1d},   // wide ›
      {2026y / January / 3d, 300, 4, 2026y / December / 1d},   // wide today
  };
  for (const Case& c : cases) {
    Selector f(c.from);
    EXPECT_TRUE(f.tap_header(c.column, c.px));
    EXPECT_EQ(f.s->shown_month, c.shown) << c.px << " px, column " << c.column;
    EXPECT_EQ(f.s->selected_date, c.from) << "navigation never picks";
  }
}

TEST(CalSelect, EmptyCellsAreConsumedAndPickNothing) {
  Selector f(2026y / February / 10d);  // starts on a Sunday: the first row holds the 1st alone
  const CalSelectLayout l = cal_select_layout(widget(300), kViewport);
  // With the 1st in column 6 of row 0, these cells work out as days -5, 29 and 33, none of which
  // February 2026 has.
  for (const auto& [row, column] : {std::pair{0, 0}, std::pair{4, 6}, std::pair{5, 3}}) {
    const Rect cell = l.day_cell(row, column);
    EXPECT_TRUE(f.s->tap(cell.x, cell.y, widget(300), kViewport));
  }
  EXPECT_TRUE(f.picked.empty());
  // The 300 px square is 0.6 units wide and centred on the origin, so it reaches only 0.3 each
  // way.
  EXPECT_FALSE(f.s->tap(0.5f, 0.5f, widget(300), kViewport)) << "outside";
  f.tap_day(1);
  EXPECT_EQ(f.picked, (std::vector<Date>{2026y / February / 1d}));
}

TEST(CalSelect, ADateThatDoesNotExistSelectsToday) {
  Selector f(2026y / April / 31d);
  EXPECT_EQ(f.s->selected_date, 2026y / December / 15d);
  EXPECT_EQ(f.s->shown_month, 2026y / December / 1d);
}

/// The week rows holding a band of the red highlight, and how many of those bands are drawn open.
struct Bands {
  // Keyed by the band's height times 1000, rounded, not by a row number; pieces at one height
  // count as one row.
  std::set<int> rows;
  int open = 0;
};

// Renders the selector and sorts what is red by how it was drawn: a filled box only marks its row,
// while a tinted image marks its row and also counts as an open band. It relies on the caller
// having set a strongly red highlight, since red must exceed green by more than 0.4.
Bands red_bands(VantrelCalSelect& s) {
  DisplayList out;
  s.render(out, widget(300), kViewport);
  Bands b;
  auto reddish = [](const std::array<float, 4>& c) { return c[0] - c[1] > 0.4f; };
  for (const auto& box : out.boxes) {
    if (reddish(box.fill)) b.rows.insert(static_cast<int>(std::lround(box.rect.y * 1000)));
  }
  for (const auto& image : out.images) {
    if (!reddish(image.tint)) continue;
    b.rows.insert(static_cast<int>(std::lround(image.rect.y * 1000)));
    ++b.open;
  }
  return b;
}

// March 2026 starts on a Sunday, so its first row holds the 1st alone. The 4th to the 18th touch
// the weeks of the 2nd, 9th and 16th, three rows; 20 February to 3 March shades the 1st and then
// the 2nd and 3rd, two rows, with one band open because the start is not in the shown month.
TEST(CalSelect, TheRangeIsShadedAsOneBandPerWeekRow) {
  struct Case {
    const char* name;
    Date start, end;
    std::size_t rows;
    int open;
  } cases[] = {
      {"inside one week", 2026y / March / 10d, 2026y / March / 12d, 1, 0},
      {"over three weeks", 2026y / March / 4d, 2026y / March / 18d, 3, 0},
      {"from the previous month", 2026y / February / 20d, 2026y / March / 3d, 2, 1},  // the 1st is a Sunday
  };
  for (const Case& c : cases) {
    Selector f(2026y / March / 10d, CalSelectMode::range, c.start, c.end);
    f.s->has_highlight_colour = true;
    f.s->highlight_colour = {1.0f, 0.0f, 0.0f};
    f.s->shown_month = 2026y / March / 1d;
    const Bands b = red_bands(*f.s);
    EXPECT_EQ(b.rows.size(), c.rows) << c.name;
    EXPECT_EQ(b.open, c.open) << c.name;
  }
}

// Every text the selector draws, also inside nested lists.
void collect_texts(const DisplayList& list, std::vector<std::string>& out) {
  for (const auto& run : list.texts) out.push_back(run.text);
  // Layers carry lists of their own, so the search goes down to any depth.
  for (const auto& layer : list.layers) collect_texts(layer.list, out);
}

// The header names the month as ICU writes it in the language: its order,
// its case and its words ("LLL y", "y年M月", "MMM 'de' y"), never a name and
// a year joined by a space.
TEST(CalSelect, TheHeaderTitleIsTheLanguagesOwnMonthAndYear) {
  struct Case {
    const char* locale;  // as the program gives it
    const char* plain;   // ICU's own locale of the language
  } cases[] = {{"de@hours=h23;numbers=latn", "de"}, {"pl@hours=h23;numbers=latn", "pl"},
               {"hi@hours=h23;numbers=latn", "hi"}, {"bn@hours=h23;numbers=latn", "bn"},
               {"ja@hours=h23;numbers=latn", "ja"}, {"ar@hours=h23;numbers=latn", "ar"},
               {"pt@hours=h23;numbers=latn", "pt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    for (const Date month : {2026y / December / 1d, 2027y / March / 1d}) {
      Selector f(month);
      f.s->texts.locale = c.locale;
      // The expected text uses the selector's own skeleton but the plain locale, so the keywords
      // after the @ must not change the title.
      const std::string want = calendar_localization::testing::icu_text(c.plain, kTitleSkeleton, month, 0s);
      EXPECT_EQ(cal_select_title(f.s->texts, month), want);
      DisplayList out;
      f.s->render(out, widget(300), kViewport);
      std::vector<std::string> drawn;
      collect_texts(out, drawn);
      // The title has to be one whole text run; a month and a year drawn separately would not be
      // found.
      EXPECT_NE(std::find(drawn.begin(), drawn.end(), want), drawn.end()) << want;
    }
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_cal_select
