// The labels of the month's event chips: cut with "…" where they do not fit,
// one size for every label of a cell, and a change not sent yet marked on
// its chip by a ring instead of words.

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/chip_labels.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "vantrel_widgets/vantrelText/fitted_label.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/gl_window.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/month_fixture.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

using testing::MonthFixture;
namespace t = day_source::test;

void each_list(const DisplayList& list, const std::function<void(const DisplayList&)>& f) {
  f(list);
  for (const LayerPrimitive& layer : list.layers) {
    each_list(layer.list, f);
    if (layer.retained && layer.retained->list) each_list(*layer.retained->list, f);
  }
}

// The runs of the event chips and counts: the fixture's events all start at
// a whole hour ("HH:00 …") or are a count ("+N more").
std::vector<TextPrimitive> chip_runs(const DisplayList& out) {
  std::vector<TextPrimitive> runs;
  each_list(out, [&](const DisplayList& l) {
    for (const TextPrimitive& run : l.texts) {
      if (run.text.find(":00") != std::string::npos || run.text.starts_with("+")) runs.push_back(run);
    }
  });
  return runs;
}

// Rings: boxes with a border and no fill.
std::size_t rings(const DisplayList& out) {
  std::size_t n = 0;
  each_list(out, [&](const DisplayList& l) {
    for (const BoxPrimitive& b : l.boxes) n += b.fill[3] == 0.0f && b.border_width > 0.0f;
  });
  return n;
}

std::string without_cut_mark(const std::string& s) {
  return s.ends_with(kChipCutMark) ? s.substr(0, s.size() - kChipCutMark.size()) : s;
}

// Cells are 100 px wide in the fixture.
TEST(MonthChipLabels, ATitleLongerThanItsChipEndsInAnEllipsisAndIsNamedWhole) {
  MonthFixture f;
  f.store.put(t::timed_event("long", "c1", t::utc_ms(2026, 3, 4, 8), t::utc_ms(2026, 3, 4, 9), "Budget check"));
  f.store.put(t::timed_event("short", "c1", t::utc_ms(2026, 3, 11, 8), t::utc_ms(2026, 3, 11, 9), "Gym"));
  const std::vector<TextPrimitive> runs = chip_runs(f.paint());
  const TextPrimitive* cut = nullptr;
  const TextPrimitive* whole = nullptr;
  for (const TextPrimitive& run : runs) {
    if (run.text.starts_with("08:00 B")) cut = &run;
    if (run.text.starts_with("08:00 G")) whole = &run;
  }
  ASSERT_TRUE(cut && whole);
  EXPECT_TRUE(cut->text.ends_with(kChipCutMark)) << cut->text;
  EXPECT_TRUE(std::string("08:00 Budget check").starts_with(without_cut_mark(cut->text))) << cut->text;
  EXPECT_EQ(cut->accessible_text, "08:00 Budget check");
  EXPECT_EQ(whole->text, "08:00 Gym");
  EXPECT_EQ(whole->accessible_text, "") << "a label drawn whole needs no other words";
}

// Events that cross midnight draw bars from late in one day to early in the
// next, narrower than the two days: the label is cut to the bar it is drawn
// in and ends in "…", both on the bar within a week and on the part that
// carries on at the start of the next week (the fixture's weeks start on
// Mondays; 8 March 2026 is a Sunday).
TEST(MonthChipLabels, ALabelOfAnEventCrossingMidnightIsCutToItsBarWithAnEllipsis) {
  MonthFixture f;
  const std::string title = "Audit daily review";
  f.store.put(t::timed_event("wed", "c1", t::utc_ms(2026, 3, 4, 23, 43), t::utc_ms(2026, 3, 5, 0, 43), title));
  f.store.put(t::timed_event("sun", "c1", t::utc_ms(2026, 3, 8, 23, 43), t::utc_ms(2026, 3, 9, 0, 43), title));
  std::vector<TextPrimitive> runs;
  each_list(f.paint(), [&](const DisplayList& l) {
    for (const TextPrimitive& run : l.texts)
      if (run.accessible_text == "23:43 " + title || run.text == "23:43 " + title) runs.push_back(run);
  });
  ASSERT_EQ(runs.size(), 3u) << "a bar within the week and the two parts of the one crossing into the next";
  for (const TextPrimitive& run : runs) {
    SCOPED_TRACE(run.text);
    EXPECT_TRUE(run.text.ends_with(kChipCutMark)) << "a label longer than its bar is not marked as cut";
    EXPECT_TRUE(("23:43 " + title).starts_with(without_cut_mark(run.text)));
    // What is drawn is what fits the rectangle it is drawn in: nothing of
    // it runs past the bar to be clipped mid-word.
    const float room_px = run.box_width * f.viewport.width / 2.0f;
    EXPECT_EQ(cut_label_line(run.text, room_px, run.font_size, run.line_height, run.style_bytes, kChipCutMark), run.text)
        << "the label is wider than the " << room_px << " px it is drawn in";
  }
}

// A short title, a long one, a two-day event and a count in one cell: four
// lanes fit in the fixture's 100 px rows, so the fifth event is counted.
TEST(MonthChipLabels, EveryLabelOfACellIsDrawnAtOneSize) {
  MonthFixture f;
  f.store.put(t::timed_event("a", "c1", t::utc_ms(2026, 3, 4, 8), t::utc_ms(2026, 3, 4, 9), "Gym"));
  f.store.put(t::timed_event("b", "c1", t::utc_ms(2026, 3, 4, 9), t::utc_ms(2026, 3, 4, 10),
                             "Quarterly planning with the team"));
  f.store.put(t::timed_event("c", "c1", t::utc_ms(2026, 3, 4, 10), t::utc_ms(2026, 3, 5, 11), "Trip"));
  f.store.put(t::timed_event("d", "c1", t::utc_ms(2026, 3, 4, 11), t::utc_ms(2026, 3, 4, 12), "Call"));
  f.store.put(t::timed_event("e", "c1", t::utc_ms(2026, 3, 4, 12), t::utc_ms(2026, 3, 4, 13), "Lunch"));
  const std::vector<TextPrimitive> runs = chip_runs(f.paint());
  std::set<float> sizes;
  std::set<std::string> texts;
  for (const TextPrimitive& run : runs) {
    sizes.insert(run.font_size);
    texts.insert(run.text);
  }
  EXPECT_TRUE(texts.contains("+2 more"));
  EXPECT_GE(runs.size(), 4u);
  EXPECT_EQ(sizes.size(), 1u) << "the cell's labels are drawn at " << sizes.size() << " sizes";
  EXPECT_GE(*sizes.begin(), 12.0f) << "the shared size is still readable";
}

TEST(MonthChipLabels, AWaitingChangeIsMarkedOnItsChipAndItsWordsStayInItsName) {
  const auto paint = [](bool waiting) {
    MonthFixture f;
    t::TestItem item = t::timed_event("w", "c1", t::utc_ms(2026, 3, 4, 9), t::utc_ms(2026, 3, 4, 10), "Offline");
    item.item.waiting = waiting;
    f.store.put(item);
    return f.paint();
  };
  const DisplayList sent = paint(false), waiting = paint(true);
  const std::vector<TextPrimitive> runs = chip_runs(waiting);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, "09:00 Offline") << "the chip spends its room on the title";
  EXPECT_EQ(runs[0].accessible_text, "Not sent yet: 09:00 Offline");
  EXPECT_EQ(rings(waiting), rings(sent) + 1) << "the waiting chip draws its ring";
  const std::vector<TextPrimitive> sent_runs = chip_runs(sent);
  ASSERT_EQ(sent_runs.size(), 1u);
  EXPECT_EQ(sent_runs[0].text, "09:00 Offline");
  EXPECT_GT(sent_runs[0].box_width, runs[0].box_width) << "the ring takes its room from the label's box";
}

// Through the OpenGL renderer: the ring is an outline, its middle left in the
// chip's colour, and the title starts after it. Rows are 100 px, so lanes
// are 16 px from 26 px below a row's top and the ring is 8 px across, at the
// label's start 4 px inside the cell (1 px of box, 3 px of inset).
TEST(MonthChipPixels, AWaitingChipDrawsAHollowRingBeforeItsTitle) {
  MonthFixture f;
  f.store.set_calendars({day_source::test::calendar("c1", "#ff0000")});
  t::TestItem item = t::timed_event("w", "c1", t::utc_ms(2026, 3, 4, 9), t::utc_ms(2026, 3, 4, 10), "Offline");
  item.item.waiting = true;
  f.store.put(item);
  f.paint();
  const auto centre = f.cell_centre(testing::day(2026, 3, 4));
  ASSERT_TRUE(centre);
  const DayCellRect* cell = nullptr;
  const auto cells = range_cell_rects(f.view->state, f.grid(), f.viewport);
  for (const DayCellRect& c : cells)
    if (c.date == testing::day(2026, 3, 4)) cell = &c;
  ASSERT_TRUE(cell);
  const float left_px = (cell->cx - cell->width * 0.5f + 1.0f) * 0.5f * f.viewport.width;
  const float top_px = (1.0f - (cell->cy + cell->height * 0.5f)) * 0.5f * f.viewport.height;

  testing::GlWindow window(700, 626, std::move(f.view));
  ASSERT_TRUE(window.context) << window.context.error().message;
  window.frame();
  const int ring_x = int(left_px + 4.0f + 4.0f), ring_y = int(top_px + 26.0f + 8.0f);
  const auto red = [](const std::array<int, 3>& c) { return testing::near_colour(c, 1, 0, 0, 60); };
  EXPECT_TRUE(red(window.rgb(ring_x, ring_y))) << "the ring is hollow";
  std::size_t outline = 0;
  for (int y = ring_y - 5; y <= ring_y + 5; ++y)
    for (int x = ring_x - 5; x <= ring_x + 5; ++x) outline += !red(window.rgb(x, y));
  EXPECT_GE(outline, 12u) << "the ring's outline is drawn";
  bool title = false;
  for (int x = ring_x + 6; x < ring_x + 40; ++x) title = title || !red(window.rgb(x, ring_y));
  EXPECT_TRUE(title) << "the title follows the ring";
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar
