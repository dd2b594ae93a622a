/*
 * Checks the Lottie widget without a window, by setting its clock and fields directly. The
 * playback cases call frame_at with hand-made frame bounds, while the widget cases go through
 * placement, render and next_deadline using the carried star. Fixed instants make the expected
 * frames and deadlines exact.
 */
#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelLottie/vantrel_lottie.h"

namespace qim::vantrel_widgets::vantrel_lottie {
namespace {

using namespace std::chrono;
using qim::vantrel_lottie::lottie_quantise_side;
using qim::vantrel_lottie::star_lottie;

// The last frame is 106 although the out point is 107, so a missing end bound must resolve to 106.
LottieFrames star_range() {
  LottieFrames f;
  f.first_frame = 0;
  f.last_frame = 106;
  f.in_point = 0;
  f.out_point = 107;
  f.frame_rate = 60;
  return f;
}

TEST(LottiePlayback, FrameFollowsClockSpeedRangeAndLoop) {
  struct Case {
    const char* what;
    LottiePlayback playback;
    double elapsed;
    std::int32_t frame;
  };
  const auto play = [](std::optional<float> a, std::optional<float> b, float speed, bool looping, bool playing = true) {
    LottiePlayback p;
    p.start_frame = a;
    p.end_frame = b;
    p.speed = speed;
    p.looping = looping;
    p.playing = playing;
    return p;
  };
  auto fixed = [&](float v) {
    LottiePlayback p = play(8.0f, 92.0f, 1, true);
    p.frame_mode = LottieFixed{v};
    return p;
  };
  // At 60 frames a second, speed 0.85 advances 51 frames a second. Two seconds give 102 steps; the
  // range 8 to 92 holds 85 frames, so looping wraps to step 17 and shows 25. Without looping, one
  // second gives 8 + 51 = 59. Backwards at speed -1, one second gives 106 - 60 = 46.
  const Case cases[] = {
      {"looping wraps inside the range", play(8.0f, 92.0f, 0.85f, true), 2.0, 25},
      {"not looping holds the end", play(8.0f, 92.0f, 0.85f, false), 84.0 / 51 + 0.001, 92},
      {"not looping before the end", play(8.0f, 92.0f, 0.85f, false), 1.0, 59},
      {"backwards starts at the end", play(0.0f, 106.0f, -1, true), 0.0, 106},
      {"backwards after a second", play(0.0f, 106.0f, -1, true), 1.0, 46},
      {"backwards not looping stops at the start", play(0.0f, 106.0f, -1, false), 9.0, 0},
      {"paused backwards shows the end", play(std::nullopt, std::nullopt, -2, true, false), 5.0, 106},
      {"paused shows the start", play(8.0f, 92.0f, 1, true, false), 5.0, 8},
      {"reversed range bounds", play(92.0f, 8.0f, 0.85f, true), 2.0, 25},
      {"range clamped into the set", play(-10.0f, 500.0f, 1, false), 100.0, 106},
      {"clock before the start", play(8.0f, 92.0f, 1, true), -3.0, 8},
      {"fixed frame truncates", fixed(40.7f), 9.0, 40},
      {"fixed frame clamps", fixed(5), 9.0, 8},
  };
  const LottieFrames frames = star_range();
  for (const Case& c : cases) EXPECT_EQ(c.playback.frame_at(frames, c.elapsed), c.frame) << c.what;
}

// The three speeds cover the plain case and both limits. 40 × 60 = 2400 frames a second would ask
// for about 0.42 ms and is held at the shortest interval; 0.001 × 60 = 0.06 is raised to one frame
// a second.
TEST(VantrelLottie, DeadlineFollowsSpeedAndStopsWhenStill) {
  VantrelLottie w(star_lottie(), Instant{seconds(10)});
  const Instant now{seconds(12)};
  // A frozen clock keeps the deadline's base equal to now.
  w.clock = [now] { return now; };
  w.speed = 0.85f;
  EXPECT_EQ(*w.next_deadline() - now, nanoseconds(19'607'843));  // 1/51 s
  w.speed = 40;
  EXPECT_EQ(*w.next_deadline() - now, nanoseconds(8'333'333));
  w.speed = 0.001f;
  EXPECT_EQ(*w.next_deadline() - now, seconds(1));
  w.playing = false;
  EXPECT_FALSE(w.next_deadline().has_value());
}

TEST(VantrelLottie, FitsTheStarIntoARectangleOnWholePixels) {
  const LayoutContext ctx{1000, 500, 1};
  const Rect local{0, 0, 0.6f, 0.4f};  // 300 × 100 px
  for (const bool stretch : {false, true}) {
    VantrelLottie w(star_lottie());
    w.stretch = stretch;
    // Placement uses the centre stored here, so arranging has to come first.
    w.on_arranged(Rect{0.1f, 0.2f, 0.6f, 0.4f}, ctx);
    const auto place = w.placement(local, ctx);
    ASSERT_TRUE(place.has_value());
    // The star fits as 100 × 100 px, or fills 300 × 100 px when stretched; the quantised sides are
    // 104 and 304. The drawn width stays unquantised: 100 of 1000 px is 0.2 units.
    const std::uint32_t want_w = stretch ? 304 : 104;
    EXPECT_EQ(lottie_quantise_side(place->frame_width), want_w);
    EXPECT_EQ(lottie_quantise_side(place->frame_height), 104);
    EXPECT_NEAR(place->rect.x, 0.0f, 1e-5f);
    EXPECT_NEAR(place->rect.width, stretch ? 0.6f : 0.2f, 1e-5f);
  }
}

// Two seconds after the start the frame is 25, as in the looping case above. Comparing image
// pointers also requires the source to hand out the same frame set for a repeated 100 × 100
// request.
TEST(VantrelLottie, RenderDrawsTheFrameOfTheMoment) {
  const LayoutContext ctx{1000, 500, 1};
  VantrelLottie w(star_lottie(), Instant{seconds(10)});
  w.clock = [] { return Instant{seconds(12)}; };
  w.start_frame = 8;
  w.end_frame = 92;
  w.speed = 0.85f;
  w.on_arranged(Rect{0, 0, 0.6f, 0.4f}, ctx);
  DisplayList list;
  w.render(list, Rect{0, 0, 0.6f, 0.4f}, ctx);
  ASSERT_EQ(list.images.size(), 1u);
  const auto frames = star_lottie().frames_for_size(100, 100);
  ASSERT_TRUE(frames.has_value());
  EXPECT_EQ(list.images[0].image.get(), (*frames)->frame_at(25).get());
  EXPECT_EQ(list.images[0].image->width, 104u);
}

TEST(VantrelLottie, UnreadableSourceDrawsNothing) {
  // Static, so that it outlives the widget, which keeps only a pointer to its source.
  static const LottieSource broken("broken", "[]");
  VantrelLottie w(broken);
  DisplayList list;
  w.render(list, Rect{0, 0, 1, 1}, LayoutContext{100, 100, 1});
  EXPECT_TRUE(list.images.empty());
  EXPECT_FALSE(w.next_deadline().has_value());
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_lottie
