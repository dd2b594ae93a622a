#include <gtest/gtest.h>

#include <limits>

#include "vantrel_widgets/vantrelCalendar/tests/test_rows.h"
#include "vantrel_widgets/vantrelCalendarList/vantrel_calendar_list.h"

namespace qim::vantrel_widgets::vantrel_calendar_list {
namespace {

namespace db = vantrel_calendar_db;
using db::test::local_ms;

// An 800 px high window at scale 1: one px is 0.0025 up.
constexpr LayoutContext kViewport{800.0f, 800.0f, 1.0f};
Rect widget(float px_high) { return Rect{0.0f, 0.0f, 1.0f, px_high * 0.0025f}; }
float y_px(const Rect& r, float px) { return r.max_y() - px * 0.0025f; }

CalendarListItem item(std::string id, std::int64_t start, std::int64_t end, bool all_day = false) {
  CalendarListItem i;
  i.id = std::move(id);
  i.title = "Title";
  i.start_ms = start;
  i.end_ms = end;
  i.all_day = all_day;
  return i;
}

TEST(CalendarList, TimeTextShowsTheDateAndTheSpanInTheZone) {
  const db::ZoneRef paris = db::find_zone("Europe/Paris");
  const auto& en = calendar_localization::kEnglishCalendarTexts;
  const std::int64_t nine = local_ms("Europe/Paris", 2026, 1, 5, 9, 0);
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  struct Case {
    const char* name;
    CalendarListItem item;
    std::string want;
  } cases[] = {
      {"all day", item("a", nine, nine, true), "Mon 5 Jan 2026"},
      {"timed", item("t", nine, nine + 3'600'000), "Mon 5 Jan 2026\n09:00\u201310:00"},
      {"empty span", item("e", nine, nine), "Mon 5 Jan 2026\n09:00\u201309:15"},
      {"end before start", item("b", nine, nine - 60'000), "Mon 5 Jan 2026\n09:00\u201309:15"},
      {"end out of range", item("o", nine, kMax), "Mon 5 Jan 2026\n09:00\u201309:00"},
      {"start out of range", item("s", kMax - 5, kMax), "Unknown time"},
  };
  for (const Case& c : cases) EXPECT_EQ(calendar_list_time_text(c.item, paris, en), c.want) << c.name;
}

TEST(CalendarList, ThreeRowsInA100PixelListScrollUpTo84Pixels) {
  VantrelCalendarList list;
  list.items = {item("a", 0, 0), item("b", 0, 0), item("c", 0, 0)};
  EXPECT_EQ(calendar_list_content_height(3), 184.0f);
  EXPECT_EQ(calendar_list_content_height(0), 24.0f);
  DisplayList out;
  list.render(out, widget(100), kViewport);
  EXPECT_NEAR(list.scroll.upper, 84.0f * 0.0025f, 1e-6f);
  EXPECT_TRUE(list.scroll_by(1.0f));
  EXPECT_NEAR(list.scroll.offset, 84.0f * 0.0025f, 1e-6f);
  EXPECT_FALSE(list.scroll_by(0.1f)) << "already at the end";
  EXPECT_TRUE(list.scroll_by(-5.0f));
  EXPECT_EQ(list.scroll.offset, 0.0f);

  VantrelCalendarList empty;
  empty.render(out, widget(100), kViewport);
  EXPECT_FALSE(empty.scroll_by(0.1f));
  EXPECT_FALSE(empty.tap(0.0f, y_px(widget(100), 30), widget(100), kViewport));
}

TEST(CalendarList, ATapOnARowHandsItsItemOverAndTheGapsAreLeftAlone) {
  std::vector<std::string> picked;
  VantrelCalendarList list([&](const CalendarListItem& i) { picked.push_back(i.id); });
  list.items = {item("a", 0, 0), item("b", 0, 0)};
  const Rect r = widget(300);
  struct Case {
    float px;  // below the widget's top
    const char* want;
  } cases[] = {{5, nullptr}, {13, "a"}, {59, "a"}, {64, nullptr}, {69, "b"}, {120, nullptr}};
  for (const Case& c : cases) {
    picked.clear();
    EXPECT_EQ(list.tap(0.4f, y_px(r, c.px), r, kViewport), c.want != nullptr) << c.px;
    EXPECT_EQ(picked, c.want ? std::vector<std::string>{c.want} : std::vector<std::string>{}) << c.px;
  }
  list.on_select = nullptr;
  EXPECT_TRUE(list.tap(0.0f, y_px(r, 30), r, kViewport)) << "consumed without a callback";
}

TEST(CalendarList, ScrollsWithinHalfAHeightOfThePaintAreShifts) {
  VantrelCalendarList list;
  for (int i = 0; i < 20; ++i) list.items.push_back(item(std::to_string(i), 0, 0));
  DisplayList out;
  list.render(out, widget(200), kViewport);
  list.scroll_by(90 * 0.0025f);
  const auto shift = list.take_own_shift();
  ASSERT_TRUE(shift);
  EXPECT_EQ(shift->part, kListScrollKind);
  EXPECT_NEAR(shift->dy, 90 * 0.0025f, 1e-6f);
  list.scroll_by(20 * 0.0025f);
  EXPECT_FALSE(list.take_own_shift()) << "110 px from the painted offset: repaint";
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar_list
