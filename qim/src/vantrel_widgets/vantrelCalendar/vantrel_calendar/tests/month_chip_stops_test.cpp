// The selected day's event chips from the keys: Tab goes from the day along
// the chips drawn in it and then leaves the grid, Shift+Tab comes back to
// the day, Enter on a chip opens the event a tap on it opens, an arrow takes
// the keys back to the days, and a screen reader meets the chips as buttons
// named by their labels, the one reached being where the keys act. Chips a
// "+N more" count stands for, and chips of a row out of the grid, are no stops.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vantrel_icon/linear_colour.h"
#include "vantrel_image/srgb.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/gl_window.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/month_fixture.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

namespace dst = day_source::test;
using testing::day;
using testing::MonthFixture;

// The fixture's view, focused, handing the chips it opens to `opened`.
struct KeyedMonth : MonthFixture {
  std::vector<std::string> opened;
  KeyedMonth() {
    VantrelCalendar::Options o = options();
    o.on_event_tap = [this](const EventSegmentKey& k) { opened.push_back(k.event_id() ? *k.event_id() : "busy"); };
    view = std::make_unique<VantrelCalendar>(std::move(o));
    view->set_focused(true);
  }
  void timed(const char* id, int hour, const char* title) {
    store.put(dst::timed_event(id, "c1", dst::utc_ms(2026, 3, 4, hour), dst::utc_ms(2026, 3, 4, hour + 1), title));
  }
  std::vector<std::string> stop_names() {
    std::vector<std::string> out;
    for (const auto& s : view->chip_stops()) out.push_back(s.name);
    return out;
  }
  /// Tab or Shift+Tab as the controller gives it, then a frame.
  bool tab(bool back = false) {
    const bool kept = view->focus_step_within(back);
    paint();
    return kept;
  }
  /// Where a tap on the chip at `index` lands, inside the drawn chip.
  std::optional<std::string> tapped_at_stop(std::size_t index) {
    const auto stops = view->chip_stops();
    if (index >= stops.size()) return std::nullopt;
    opened.clear();
    view->tap(stops[index].box.x, stops[index].box.y, local, viewport);
    if (opened.size() != 1) return std::nullopt;
    return opened.front();
  }
};

TEST(MonthChipStops, TabGoesAlongTheDaysChipsAndEnterOpensEachAsATapDoes) {
  KeyedMonth f;
  f.timed("e1", 9, "Standup");
  f.timed("e2", 14, "Review");
  f.store.put(dst::day_event("e3", "c1", "2026-03-03", "2026-03-06", "Offsite"));
  f.store.put(dst::timed_event("other", "c1", dst::utc_ms(2026, 3, 5, 10), dst::utc_ms(2026, 3, 5, 11), "Elsewhere"));
  f.paint();
  // The days' own chips, top lane first: the three-day event runs through it.
  const std::vector<std::string> names = f.stop_names();
  ASSERT_EQ(names.size(), 3u);
  EXPECT_NE(names[0].find("Offsite"), std::string::npos);
  EXPECT_NE(names[1].find("Standup"), std::string::npos);
  EXPECT_NE(names[2].find("Review"), std::string::npos);
  const std::vector<std::string> ids = {"e3", "e1", "e2"};

  EXPECT_FALSE(f.view->key_chip()) << "the keys start on the day";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(ids[i]);
    ASSERT_TRUE(f.tab()) << "Tab stays in the grid while a chip is left";
    EXPECT_EQ(f.view->key_chip(), i);
    f.opened.clear();
    ASSERT_TRUE(f.view->key_action(KeyAction::Enter));
    ASSERT_EQ(f.opened, std::vector<std::string>{ids[i]});
    EXPECT_EQ(f.tapped_at_stop(i), ids[i]) << "Enter opens the chip a tap on it opens";
    EXPECT_FALSE(f.view->state.view_handle.take_opened_day()) << "Enter on a chip opens no day";
  }
  EXPECT_FALSE(f.tab()) << "past the last chip the focus leaves the grid";
  EXPECT_FALSE(f.view->key_chip());

  // Back: from the second chip to the first, to the day, then out.
  ASSERT_TRUE(f.tab());
  ASSERT_TRUE(f.tab());
  EXPECT_TRUE(f.tab(true));
  EXPECT_EQ(f.view->key_chip(), 0u);
  EXPECT_TRUE(f.tab(true));
  EXPECT_FALSE(f.view->key_chip());
  EXPECT_FALSE(f.tab(true)) << "Shift+Tab on the day leaves the grid";
  f.opened.clear();
  ASSERT_TRUE(f.view->key_action(KeyAction::Enter));
  EXPECT_TRUE(f.opened.empty());
  EXPECT_EQ(f.view->state.view_handle.take_opened_day(), day(2026, 3, 4)) << "Enter on the day shows its events";

  // An arrow takes the keys back to the days, onto the day it moves to.
  ASSERT_TRUE(f.tab());
  ASSERT_TRUE(f.view->key_action(KeyAction::Right));
  f.paint();
  EXPECT_FALSE(f.view->key_chip());
  EXPECT_EQ(f.view->state.selected_date, day(2026, 3, 5));
  const std::vector<std::string> next_day = f.stop_names();
  ASSERT_EQ(next_day.size(), 2u) << "the next day's chips: the three-day event and its own";
  EXPECT_NE(next_day[1].find("Elsewhere"), std::string::npos);
}

TEST(MonthChipStops, ChipsTheGridDoesNotShowTakeNoFocus) {
  struct Case {
    const char* name;
    int events;         // on the selected day, an hour apart
    float scroll_rows;  // the grid scrolled on by so many rows
    std::size_t stops;
  } cases[] = {
      {"every chip drawn", 3, 0, 3},
      {"two left to a +N more count", 5, 0, 3},
      {"many left to the count", 12, 0, 3},
      {"the day's row scrolled out of the grid", 2, 7, 0},
      {"a day without events", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyedMonth f;
    for (int i = 0; i < c.events; ++i) f.timed(("e" + std::to_string(i)).c_str(), 8 + i, ("Talk " + std::to_string(i)).c_str());
    f.paint();
    if (c.scroll_rows != 0) {
      f.view->scroll_by(c.scroll_rows * f.row_height(), f.viewport);
      f.paint();
    }
    const auto stops = f.view->chip_stops();
    ASSERT_EQ(stops.size(), c.stops);
    const Rect grid = f.grid();
    for (std::size_t i = 0; i < stops.size(); ++i) {
      EXPECT_GE(stops[i].box.min_y(), grid.min_y());
      EXPECT_LE(stops[i].box.max_y(), grid.max_y());
      EXPECT_EQ(f.tapped_at_stop(i), "e" + std::to_string(i)) << "a stop is where its chip is drawn";
    }
    for (std::size_t i = 0; i < c.stops; ++i) ASSERT_TRUE(f.tab());
    EXPECT_FALSE(f.tab()) << "no stop past the chips drawn";
  }
}

TEST(MonthChipStops, AScreenReaderMeetsTheChipsAsButtonsWhereTheKeysAct) {
  KeyedMonth f;
  f.timed("e1", 9, "Standup");
  f.timed("e2", 14, "Review");
  f.paint();
  const auto day_cells = [&] {
    std::vector<AccessibleCell> days;
    for (const auto& c : f.view->accessible_cells())
      if (c.role == AccessibleRole::TableCell) days.push_back(c);
    return days;
  };
  const std::size_t days = day_cells().size();
  ASSERT_GE(days, 28u);

  ASSERT_TRUE(f.tab());
  ASSERT_TRUE(f.tab());
  auto cells = f.view->accessible_cells();
  ASSERT_EQ(cells.size(), days + 2) << "the day's two chips follow the days";
  const std::vector<std::string> names = f.stop_names();
  for (std::size_t i = 0; i < 2; ++i) {
    const AccessibleCell& chip = cells[days + i];
    EXPECT_EQ(chip.role, AccessibleRole::PushButton);
    EXPECT_EQ(chip.name, names[i]);
    EXPECT_EQ(chip.selected, i == 1) << "the chip the keys reached is the selected cell";
  }
  EXPECT_NE(cells[days].name.find("Standup"), std::string::npos);
  EXPECT_EQ(f.view->accessible().selected_cell_key, cells[days + 1].key);
  for (const auto& d : day_cells()) EXPECT_FALSE(d.selected) << "the keys act on the chip, not on " << d.name;
  EXPECT_EQ(f.view->accessible().name, "March 2026") << "the table keeps its name";

  // A chip's action opens its event, as a tap on it does.
  f.opened.clear();
  ASSERT_TRUE(f.view->activate_accessible_cell(days));
  EXPECT_EQ(f.opened, std::vector<std::string>{"e1"});

  // Back on the day, the day is where the keys act again.
  ASSERT_TRUE(f.view->key_action(KeyAction::Left));
  ASSERT_TRUE(f.view->key_action(KeyAction::Right));
  f.paint();
  EXPECT_EQ(f.view->accessible().selected_cell_key, day(2026, 3, 4).time_since_epoch().count());
  std::size_t selected = 0;
  for (const auto& d : day_cells()) selected += d.selected ? 1 : 0;
  EXPECT_EQ(selected, 1u);
}

// Through the OpenGL renderer: the focus ring stands just outside the chip
// the keys reached, in the lanes' gap above it; while the keys act on the
// day, the day's ring shows over the grid instead and no chip has one. The
// chip is red, the chip's ring the theme's focus colour, the day's its text
// colour.
TEST(MonthChipStops, TheFocusRingMarksTheChipTheKeysReachedOrElseTheDay) {
  // The theme's colours are linear; the window shows them encoded.
  const auto encoded = [](const std::array<float, 4>& c) {
    return std::array<float, 3>{vantrel_image::srgb_encode(c[0]), vantrel_image::srgb_encode(c[1]),
                                vantrel_image::srgb_encode(c[2])};
  };
  const auto focus = encoded(vantrel_theme::theme().field_focus);
  const auto text = encoded(vantrel_icon::colour_unpack_linear(vantrel_theme::theme().text_colour));
  struct Rings {
    int chip = -1, day = -1;  // pixels of each ring's colour found where it goes
  };
  const auto rings = [&](bool on_chip) {
    Rings out;
    KeyedMonth f;
    f.store.set_calendars({dst::calendar("c1", "#ff0000")});
    f.timed("e1", 9, "Standup");
    f.paint();
    if (on_chip) EXPECT_TRUE(f.tab());
    const auto stops = f.view->chip_stops();
    const auto cells = range_cell_rects(f.view->state, f.grid(), f.viewport);
    const auto cell = std::find_if(cells.begin(), cells.end(), [](const DayCellRect& c) { return c.date == day(2026, 3, 4); });
    EXPECT_EQ(stops.size(), 1u);
    EXPECT_NE(cell, cells.end());
    if (stops.empty() || cell == cells.end()) return out;
    const auto px_x = [&](float x) { return int((x + 1.0f) * 0.5f * f.viewport.width); };
    const auto px_y = [&](float y) { return int((1.0f - y) * 0.5f * f.viewport.height); };
    const int chip_x = px_x(stops[0].box.x), chip_top = px_y(stops[0].box.max_y());
    const int cell_y = px_y(cell->cy), cell_left = px_x(cell->cx - cell->width * 0.5f);
    testing::GlWindow window(700, 626, std::move(f.view));
    EXPECT_TRUE(window.context) << window.context.error().message;
    if (!window.context) return out;
    window.frame();
    out.chip = out.day = 0;
    for (int y = chip_top - 4; y <= chip_top + 2; ++y)
      out.chip += testing::near_colour(window.rgb(chip_x, y), focus[0], focus[1], focus[2], 60);
    for (int x = cell_left; x <= cell_left + 4; ++x)
      out.day += testing::near_colour(window.rgb(x, cell_y), text[0], text[1], text[2], 60);
    return out;
  };
  const Rings chip = rings(true), day_only = rings(false);
  EXPECT_GE(chip.chip, 1) << "no ring above the chip the keys reached";
  EXPECT_EQ(chip.day, 0) << "the day keeps its ring while the keys are on a chip";
  EXPECT_EQ(day_only.chip, 0) << "a ring on a chip the keys did not reach";
  EXPECT_GE(day_only.day, 1) << "no ring on the day the keys act on";
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar
