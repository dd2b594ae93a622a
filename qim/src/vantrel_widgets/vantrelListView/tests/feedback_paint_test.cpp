/*
 * Checks the geometry and opacity that the refresh indicator and the overscroll pill write into a
 * DisplayList. pulled() supplies a drag that is still held, and the paint calls run on fixed
 * inputs without a window. Expected positions are converted from logical px to window units by
 * u().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "vantrel_widgets/vantrelListView/refresh_feedback/feedback_paint.h"

namespace qim::vantrel_widgets::vantrel_list_view {
namespace {

// 400 x 400 logical px at scale 1: one logical px is 1/200 of a window unit.
const LayoutContext kCtx{400.0f, 400.0f, 1.0f};
float u(float px) { return px / 200.0f; }
// Rects are given by their centre with y pointing up, so this one reaches 180 px above and below
// 0.
const Rect kContent{0, 0, u(300), u(360)};
const Rgba kColour{0.2f, 0.4f, 0.6f, 1.0f};

// Scrolling towards the start is negative, hence the sign. A raw pull of 112 gives progress 112 *
// 112 / 224 = 56.
RefreshFeedback pulled(float raw) {
  RefreshFeedback r([](DoneFlag) {}, 64.0f, 112.0f);
  r.begin_drag(true);
  (void)r.pull(-raw);
  return r;
}

// The cases fit progress * 24 / 64 rounded up and held at 24: 2 gives 0.75 and so one spoke, 3
// gives 1.125 and so two.
TEST(FeedbackPaint, SpokesGrowWithThePull) {
  struct Case {
    float progress;
    int want;
  } cases[] = {{0.01f, 1}, {2.0f, 1}, {3.0f, 2}, {32.0f, 12}, {64.0f, 24}, {200.0f, 24}};
  for (const auto& k : cases) EXPECT_EQ(refresh_spoke_count(k.progress, 64.0f), k.want) << k.progress;
}

TEST(FeedbackPaint, PullIndicatorSitsInTheOpenedBand) {
  const RefreshFeedback r = pulled(112.0f);  // progress 56: 21 spokes, band centre 28 px below the top
  DisplayList list;
  paint_refresh_indicator(list, r, kContent, kCtx, kColour, 0.0);
  ASSERT_EQ(list.vertices.size(), 21u * 4u);
  EXPECT_EQ(list.indices.size(), 21u * 6u);
  const float cx = kContent.x, cy = kContent.max_y() - u(28);
  for (const auto& v : list.vertices) {
    const float d = std::hypot(v.x - cx, v.y - cy) / u(1);
    EXPECT_GE(d, 8.0f - 1e-3f);
    EXPECT_LE(d, std::hypot(10.0f, 1.0f) + 1e-3f);
    EXPECT_EQ(v.colour[3], 0.9f);
  }
  // The first spoke points straight up.
  EXPECT_GT(list.vertices[1].y, cy + u(9));
}

// A raw pull of 150 gives progress 150 * 112 / 262 = 64.12, just past the threshold of 64, so the
// release starts a refresh.
TEST(FeedbackPaint, RefreshingShowsTheSpinnerInstead) {
  RefreshFeedback r = pulled(150.0f);
  ASSERT_TRUE(r.release(false, Instant{}));
  DisplayList list;
  paint_refresh_indicator(list, r, kContent, kCtx, kColour, 0.0);
  ASSERT_FALSE(list.draws_nothing());
  // The spinner's head is opaque and its tail fades; spokes are all at 0.9.
  float brightest = 0.0f, dimmest = 1.0f;
  for (const auto& v : list.vertices) {
    brightest = std::max(brightest, v.colour[3]);
    dimmest = std::min(dimmest, v.colour[3]);
  }
  EXPECT_EQ(brightest, 1.0f);
  EXPECT_LT(dimmest, 0.5f);

  DisplayList idle;
  paint_refresh_indicator(idle, RefreshFeedback([](DoneFlag) {}, 64.0f, 112.0f), kContent, kCtx, kColour, 0.0);
  EXPECT_TRUE(idle.draws_nothing());
}

// The pill's centre sits half the stretch above the bottom edge: 6 px for a stretch of 12. A
// negative stretch, past the start, draws no pill.
TEST(FeedbackPaint, OverscrollPillRisesAndFadesInWithTheStretch) {
  struct Case {
    float stretch;
    bool drawn;
    float alpha;
  } cases[] = {{-30.0f, false, 0}, {1.0f, false, 0}, {12.0f, true, 0.5f}, {32.0f, true, 0.6f}};
  for (const auto& k : cases) {
    DisplayList list;
    paint_overscroll_pill(list, k.stretch, kContent, kCtx, kColour);
    ASSERT_EQ(!list.boxes.empty(), k.drawn) << k.stretch;
    if (!k.drawn) continue;
    const BoxPrimitive& b = list.boxes.front();
    EXPECT_NEAR(b.fill[3], k.alpha, 1e-6f);
    EXPECT_NEAR(b.rect.y, kContent.min_y() + u(k.stretch * 0.5f), 1e-5f);
    EXPECT_NEAR(b.rect.x, kContent.x, 1e-6f);
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_list_view
