/*
 * Checks the celebration mark both through a full month paint and by calling its paint and
 * deadline functions directly. The cases cover its size, the frame shown at a given time, the next
 * wake-up, and the absence of both image and deadline without a date or a readable animation.
 */
#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/celebration_mark.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/month_fixture.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

using namespace std::chrono;
using testing::day;
using testing::MonthFixture;

// Every image a display list draws, nested lists included.
void collect_images(const DisplayList& list, std::vector<const ImagePrimitive*>& out) {
  // The collected pointers refer into the list itself, so the caller must keep that list alive
  // while using them.
  for (const auto& image : list.images) out.push_back(&image);
  for (const auto& layer : list.layers) {
    collect_images(layer.list, out);
    if (layer.retained && layer.retained->list) collect_images(*layer.retained->list, out);
  }
}

TEST(CelebrationMark, LoopsTheStarBesideTheDateAndSchedulesItsFrames) {
  MonthFixture f;
  const Instant start = f.clock->monotonic_now();
  f.view->state.celebration = {&vantrel_lottie::star_lottie(), start, day(2026, 3, 10)};
  std::vector<const ImagePrimitive*> images;
  const DisplayList painted = f.paint();
  collect_images(painted, images);
  ASSERT_EQ(images.size(), 1u);
  const ImagePrimitive& mark = *images[0];
  EXPECT_NEAR(mark.rect.width * 0.5f * 700, 14, 0.5f);
  const auto frames = vantrel_lottie::star_lottie().frames_for_size(14, 14);
  ASSERT_TRUE(frames.has_value());
  // The loop stands at frame 8 when no time has passed, which is why 102 steps later it shows (8 +
  // 102) % 85 = 25.
  EXPECT_EQ(mark.image, (*frames)->frame_at(8));

  // 2 s later: 102 steps into the 85-frame loop shows frame 25.
  const Instant later = start + seconds(2);
  DisplayList out;
  paint_celebration_mark(out, f.view->state.celebration, mark.rect, later, f.viewport);
  EXPECT_EQ(out.images.at(0).image, (*frames)->frame_at(25));
  // Two seconds are exactly 102 steps of 1/51 s, so the next frame is due one whole step later.
  EXPECT_NEAR(duration<double>(*celebration_deadline(f.view->state.celebration, later) - later).count(), 1.0 / 51,
              1e-6);

  f.view->state.celebration.date.reset();
  images.clear();
  const DisplayList without = f.paint();
  collect_images(without, images);
  EXPECT_TRUE(images.empty());
  EXPECT_FALSE(celebration_deadline(f.view->state.celebration, later).has_value());
}

TEST(CelebrationMark, UnreadableAnimationDrawsAndSchedulesNothing) {
  // A lone brace is incomplete JSON. The mark below still has a date, so the empty result comes
  // from the animation and not from a missing day.
  static const vantrel_lottie::LottieSource broken("broken", "{");
  const CelebrationMark mark{&broken, std::nullopt, Day{}};
  DisplayList out;
  paint_celebration_mark(out, mark, Rect{0, 0, 0.1f, 0.1f}, Instant{}, LayoutContext{100, 100, 1});
  EXPECT_TRUE(out.images.empty());
  EXPECT_FALSE(celebration_deadline(mark, Instant{}).has_value());
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar
