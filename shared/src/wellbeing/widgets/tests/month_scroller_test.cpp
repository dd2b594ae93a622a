#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wellbeing/widgets/month_scroller/month_scroller.h"

namespace qim::vantrel_widgets::wellbeing::month_scroller {
namespace {

// 800 x 800 logical px at scale 1: one logical px is 1/400 of a window unit.
const LayoutContext kCtx{800.0f, 800.0f, 1.0f};
float u(float px) { return px / 400.0f; }
constexpr float kW = 400.0f, kH = 380.0f;  // grid rows (380 - 80) / 6 = 50 px, columns (400 - 16) / 7 px
const Rect kRect{0, 0, u(kW), u(kH)};
std::array<float, 2> at(float left, float top) { return {kRect.min_x() + u(left), kRect.max_y() - u(top)}; }
// The centre of grid position p.
std::array<float, 2> cell_at(std::uint64_t p) {
  const float cw = (kW - 16.0f) / 7.0f;
  return at(8 + cw * (static_cast<float>(p % 7) + 0.5f), 76 + 50 * (static_cast<float>(p / 7) + 0.5f));
}

MonthPage month(std::string title, std::size_t days, std::uint64_t offset = 0) {
  MonthPage m{std::move(title), {}, offset};
  for (std::size_t i = 0; i < days; ++i) {
    MonthDay d;
    d.id = m.title + "-" + std::to_string(i + 1);
    d.number = static_cast<std::uint8_t>(i + 1);
    d.tappable = true;
    m.days.push_back(d);
  }
  return m;
}

struct Scroller {
  VantrelWellbeingMonthScroller s;
  std::vector<std::string> log;
  Scroller() {
    s.months = {month("Jan", 31), month("Feb", 28, 3), month("Mar", 31, 6)};
    s.on_day = [this](const std::string& id) { log.push_back("day " + id); };
    s.on_month = [this](std::uint64_t m) { log.push_back("month " + std::to_string(m)); };
  }
  void swipe(float dx) {
    const auto p = at(200, 200);
    ASSERT_TRUE(s.pointer_down(p[0], p[1], kRect, kCtx));
    EXPECT_TRUE(s.pointer_moved(p[0] + u(dx), p[1], kRect, kCtx));
    EXPECT_TRUE(s.pointer_up(p[0] + u(dx), p[1], kRect, kCtx));
  }
};

TEST(MonthScroller, FirstMonthWithoutEarlierMonthsHasNoPreviousArrow) {
  Scroller m;
  const auto arrow = at(22, 22);
  EXPECT_EQ(m.s.hit_test(arrow[0], arrow[1], kRect, kCtx).target, ScrollerTarget::None);
  EXPECT_FALSE(m.s.tap(arrow[0], arrow[1], kRect, kCtx));
  m.swipe(120);
  EXPECT_EQ(m.s.current_month, 0u);
  EXPECT_TRUE(m.log.empty());

  DisplayList list;
  m.s.render(list, kRect, kCtx);
  const vantrel_theme::Theme t = vantrel_theme::theme();
  std::optional<std::uint32_t> previous, next;
  for (const auto& text : list.texts) {
    if (text.text == "\u2039") previous = text.colour;
    if (text.text == "\u203A") next = text.colour;
  }
  EXPECT_EQ(previous, t.text_secondary_colour);
  EXPECT_EQ(next, t.text_colour);
}

TEST(MonthScroller, SwipesAndArrowsStepThroughTheMonths) {
  struct Case {
    std::uint64_t start;
    float dx;  // 0: tap the next arrow
    std::uint64_t want;
    std::vector<std::string> log;
  } cases[] = {
      {0, -30, 0, {}},  // below the 48 px threshold
      {0, -60, 1, {"month 1"}},
      {2, 60, 1, {"month 1"}},
      {1, 0, 2, {"month 2"}},
      {2, 0, 2, {}},  // the last month, nothing more to load
  };
  for (const auto& k : cases) {
    Scroller m;
    m.s.current_month = k.start;
    if (k.dx != 0.0f) {
      m.swipe(k.dx);
    } else {
      const auto next = at(kW - 22, 22);
      (void)m.s.tap(next[0], next[1], kRect, kCtx);
    }
    EXPECT_EQ(m.s.current_month, k.want) << k.start << " " << k.dx;
    EXPECT_EQ(m.log, k.log);
  }
  EXPECT_EQ(VantrelWellbeingMonthScroller::swipe_threshold(400), 48.0f);
  EXPECT_EQ(VantrelWellbeingMonthScroller::swipe_threshold(300), 36.0f);
}

TEST(MonthScroller, SteppingPastTheLoadedMonthsAsksForMore) {
  Scroller m;
  m.s.current_month = 2;
  m.s.can_load_later = true;
  std::vector<bool> edges;
  m.s.on_edge = [&](bool later) { edges.push_back(later); };
  const auto next = at(kW - 22, 22);
  EXPECT_TRUE(m.s.tap(next[0], next[1], kRect, kCtx));
  EXPECT_TRUE(m.s.key_action(KeyAction::Right));
  EXPECT_EQ(m.s.current_month, 2u);
  EXPECT_EQ(edges, (std::vector<bool>{true, true}));
  EXPECT_TRUE(m.s.key_action(KeyAction::Left));
  EXPECT_EQ(m.s.current_month, 1u);
}

TEST(MonthScroller, AReleaseActivatesOnlyThePressedDay) {
  Scroller m;
  const auto first = cell_at(0), second = cell_at(1);
  ASSERT_TRUE(m.s.pointer_down(first[0], first[1], kRect, kCtx));
  EXPECT_FALSE(m.s.pointer_up(second[0], second[1], kRect, kCtx));
  ASSERT_TRUE(m.s.pointer_down(second[0], second[1], kRect, kCtx));
  EXPECT_TRUE(m.s.pointer_up(second[0], second[1], kRect, kCtx));
  EXPECT_EQ(m.log, std::vector<std::string>{"day Jan-2"});

  m.s.months[0].days[2].tappable = false;
  const auto third = cell_at(2);
  EXPECT_FALSE(m.s.tap(third[0], third[1], kRect, kCtx)) << "an untappable day is no target";
}

TEST(MonthScroller, ThirtyOneDaysFromTheLastColumnFillSixRows) {
  Scroller m;
  m.s.current_month = 2;  // 31 days, offset 6
  const auto last = cell_at(36);
  const auto hit = m.s.hit_test(last[0], last[1], kRect, kCtx);
  EXPECT_EQ(hit.target, ScrollerTarget::Day);
  EXPECT_EQ(hit.day, 30u);
  const auto first = cell_at(6);
  EXPECT_EQ(m.s.hit_test(first[0], first[1], kRect, kCtx).day, 0u);
  const auto before = cell_at(5);
  EXPECT_EQ(m.s.hit_test(before[0], before[1], kRect, kCtx).target, ScrollerTarget::None);
}

TEST(MonthScroller, TitleAndKeysNeedTheTitleCallback) {
  Scroller m;
  const auto title = at(200, 22);
  EXPECT_FALSE(m.s.tap(title[0], title[1], kRect, kCtx));
  EXPECT_FALSE(m.s.key_action(KeyAction::Enter));
  int titles = 0;
  m.s.on_title = [&] { ++titles; };
  EXPECT_TRUE(m.s.tap(title[0], title[1], kRect, kCtx));
  EXPECT_TRUE(m.s.key_action(KeyAction::Space));
  EXPECT_FALSE(m.s.key_action(KeyAction::Escape));
  EXPECT_EQ(titles, 2);
  EXPECT_TRUE(m.s.set_focused(true));
  EXPECT_FALSE(m.s.set_focused(true));
}

TEST(MonthScroller, OnlyVerticalMovesMayCancelAPressUntilItDrags) {
  Scroller m;
  EXPECT_TRUE(m.s.allows_press_cancel(1, 5));
  EXPECT_FALSE(m.s.allows_press_cancel(5, 1));
  const auto p = at(200, 200);
  ASSERT_TRUE(m.s.pointer_down(p[0], p[1], kRect, kCtx));
  EXPECT_TRUE(m.s.pointer_moved(p[0] + u(20), p[1], kRect, kCtx));
  EXPECT_TRUE(m.s.dragging);
  EXPECT_FALSE(m.s.allows_press_cancel(0, 30));
  EXPECT_TRUE(m.s.pointer_leave());
  EXPECT_FALSE(m.s.pointer_leave());
}

}  // namespace
}  // namespace qim::vantrel_widgets::wellbeing::month_scroller
