#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "vantrel_image/rgba_image.h"
#include "wellbeing/widgets/activity_card/activity_card.h"
#include "wellbeing/widgets/promo_button/promo_button.h"

namespace qim::vantrel_widgets::wellbeing {
namespace {

using activity_card::VantrelWellbeingActivityCard;

// 600 x 600 logical px at scale 1: one logical px is 1/300 of a window unit.
const LayoutContext kCtx{600.0f, 600.0f, 1.0f};
float u(float px) { return px / 300.0f; }
const Rect kCard{0, 0, u(300), u(290)};
std::array<float, 2> at(float left, float top) { return {kCard.min_x() + u(left), kCard.max_y() - u(top)}; }

const std::vector<std::string> kWeek{"M", "T", "W", "T", "F", "S", "S"};

VantrelWellbeingActivityCard card(std::size_t days, std::vector<std::string> labels = kWeek) {
  VantrelWellbeingActivityCard c;
  c.title = "Walk";
  c.days.assign(days, progress_grid::DayCell{std::nullopt, 3});
  c.weekday_labels = std::move(labels);
  c.primary_label = "Log";
  return c;
}

std::size_t boxes_in_layers(const DisplayList& list) {
  std::size_t n = 0;
  for (const auto& l : list.layers) n += l.list.boxes.size();
  return n;
}

TEST(ActivityCard, WithoutSevenLabelsDaysAreADotFieldAndTapsAreIgnored) {
  auto c = card(10, {"M", "T", "W", "T", "F", "S"});
  bool called = false;
  c.on_day = [&](std::uint64_t) { called = true; };
  c.on_primary = [&] { called = true; };
  DisplayList list;
  c.render(list, kCard, kCtx);
  EXPECT_TRUE(list.layers.empty()) << "no week strip";
  EXPECT_EQ(list.boxes.size(), 10u);
  const auto button = at(50, 8 + 250);
  EXPECT_FALSE(c.tap(button[0], button[1], kCard, kCtx));
  EXPECT_FALSE(called);

  // Dots stop at the card's bottom edge: rows start 90 px down, 17 px apart, 16 to a row at 300 px.
  auto many = card(200, {});
  DisplayList field;
  many.render(field, kCard, kCtx);
  EXPECT_EQ(field.boxes.size(), 16u * 12u);
}

TEST(ActivityCard, StripShowsTheNewestFourWeeksAndMapsTapsBack) {
  auto c = card(30);
  c.select_last_day = true;
  std::vector<std::uint64_t> tapped;
  c.on_day = [&](std::uint64_t d) { tapped.push_back(d); };
  DisplayList list;
  c.render(list, kCard, kCtx);
  EXPECT_EQ(boxes_in_layers(list), 28u);
  std::size_t selected = 0;
  for (const auto& l : list.layers)
    selected += std::count_if(l.list.boxes.begin(), l.list.boxes.end(),
                              [](const BoxPrimitive& b) { return b.border_width >= 2.0f; });
  EXPECT_EQ(selected, 1u) << "the newest day is marked";

  // The strip spans 12..288 px across and starts 96 px down; the first shown day
  // (day 2) sits in column 2, so day 29 is in row 4, column 1.
  const float col = (276.0f - 16.0f) / 7.0f;
  const auto newest = at(12 + 8 + col * 1.5f, 96 + 35 + 19 * 4);
  const auto oldest_shown = at(12 + 8 + col * 2.5f, 96 + 35);
  EXPECT_TRUE(c.tap(newest[0], newest[1], kCard, kCtx));
  EXPECT_TRUE(c.tap(oldest_shown[0], oldest_shown[1], kCard, kCtx));
  EXPECT_EQ(tapped, (std::vector<std::uint64_t>{29, 2}));
}

TEST(ActivityCard, ButtonBandChoosesTheCallbackBySide) {
  struct Case {
    const char* secondary_label;
    bool with_secondary_callback;
    float left;
    const char* want;  // "p", "s" or "" for not handled
  } cases[] = {
      {"", true, 250, "p"},        // one button across the whole width
      {"Skip", true, 250, "s"},
      {"Skip", true, 50, "p"},
      {"Skip", false, 250, ""},    // falls through to the strip, which is not there
  };
  for (const auto& k : cases) {
    auto c = card(7);
    c.secondary_label = k.secondary_label;
    std::string got;
    c.on_primary = [&] { got += "p"; };
    if (k.with_secondary_callback) c.on_secondary = [&] { got += "s"; };
    c.on_day = [&](std::uint64_t) { got += "d"; };
    const auto p = at(k.left, 8 + 257);
    EXPECT_EQ(c.tap(p[0], p[1], kCard, kCtx), *k.want != '\0');
    EXPECT_EQ(got, k.want) << k.secondary_label << " at " << k.left;
  }
}

TEST(ActivityCard, NoContentWidthDrawsNothing) {
  auto c = card(7);
  DisplayList list;
  c.render(list, Rect{0, 0, u(24), u(290)}, kCtx);
  EXPECT_TRUE(list.draws_nothing());
}

TEST(PromoButton, ActivatesOnTapsInsideAndOnEnterOrSpace) {
  promo_button::VantrelWellbeingPromoButton b;
  int calls = 0;
  b.on_activate = [&] { ++calls; };
  const Rect r{0, 0, u(200), u(100)};
  EXPECT_EQ(b.preferred_height(), 100.0f);
  EXPECT_TRUE(b.tap(r.max_x(), r.max_y(), r, kCtx)) << "edges count as inside";
  EXPECT_FALSE(b.tap(r.max_x() + u(1), 0, r, kCtx));
  EXPECT_TRUE(b.key_action(KeyAction::Enter));
  EXPECT_TRUE(b.key_action(KeyAction::Space));
  EXPECT_FALSE(b.key_action(KeyAction::Escape));
  EXPECT_EQ(calls, 3);
  EXPECT_NE(b.pointer_hover(0, 0, r, kCtx), CursorKind::Arrow);
  EXPECT_EQ(b.pointer_hover(r.max_x() + u(1), 0, r, kCtx), CursorKind::Arrow);
}

TEST(PromoButton, CaptionPlacementReachesTheTextStyle) {
  promo_button::VantrelWellbeingPromoButton b;
  b.caption = "Morning run";
  auto img = std::make_shared<vantrel_image::RgbaImage>();
  img->width = img->height = 4;
  b.picture = img;
  b.caption_placement = {3, 0};
  DisplayList list;
  b.render(list, Rect{0, 0, u(200), u(100)}, kCtx);
  ASSERT_EQ(list.images.size(), 1u);
  ASSERT_EQ(list.texts.size(), 1u);
  EXPECT_EQ(list.texts[0].style_bytes[0], 3);
  EXPECT_EQ(list.texts[0].colour, 0xffffffffu);
}

}  // namespace
}  // namespace qim::vantrel_widgets::wellbeing
