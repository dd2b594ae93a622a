/*
 * Checks the size calculation for a content view, then the life of a view opened in an overlay
 * runtime. The second test hands the view over, builds a frame, and reads the root's rectangle
 * back in window units. Closing there takes two steps: the dismissal makes the view count as
 * closed at once, and the next frame drops its entry.
 */
#include <gtest/gtest.h>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/dialog/content_view.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_widgets/vantrelContainer/vantrel_container.h"

namespace qim::vantrel_overlay::dialog {
namespace {

TEST(ContentView, FitsTheRoomKeepingItsAspectAndMinimum) {
  struct Case {
    const char* name;
    std::array<float, 2> min, max;
    ViewFit fit;
    float aspect;
    std::array<float, 2> want;
  };
  // The room is the window less 24 on every side: 800 x 600 leaves 752 x 552. At aspect 2 the full
  // width gives 752 / 2 = 376; at 0.5 it would need 1504 of height, so the height rules and 552 x
  // 0.5 = 276. A minimum wins even over the room, and an aspect fit then follows it: 760 / 2 =
  // 380.
  const Case cases[] = {
      {"aspect 2 in 800 × 600", {0, 0}, {1000, 1000}, ViewFit::KeepAspect, 2, {752, 376}},
      {"aspect limited by height", {0, 0}, {1000, 1000}, ViewFit::KeepAspect, 0.5f, {276, 552}},
      {"free fit takes the room", {0, 0}, {1000, 1000}, ViewFit::Free, 2, {752, 552}},
      {"minimum larger than the room wins", {900, 700}, {1000, 1000}, ViewFit::Free, 1, {900, 700}},
      {"minimum width widens an aspect fit", {760, 0}, {1000, 1000}, ViewFit::KeepAspect, 2, {760, 380}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(view_fit_size({800, 600}, c.min, c.max, c.fit, c.aspect), c.want);
  }
}

TEST(ContentView, OpensDimmedCentredAndClosesOnEscape) {
  auto controller = vantrel_controller::controller_new({800, 600, 1});
  runtime::OverlayHandle overlays = runtime::overlay_runtime_new();
  ContentView view{.content = std::make_unique<vantrel_widgets::vantrel_container::VantrelContainer>(),
                   .fit = ViewFit::KeepAspect,
                   .aspect = 2,
                   .max_size = {1000, 1000}};
  const runtime::OverlayId id = overlay_open_view(overlays, std::move(view));
  runtime::overlay_build_frame(overlays, *controller);
  const runtime::OverlayEntry& entry = overlays.runtime->entries.at(0);
  EXPECT_TRUE(entry.barrier.has_value());
  const runtime::LogicalRect root = runtime::from_normalised(
      vantrel_controller::controller_entry(*controller, entry.root)->assigned_rect, {800, 600});
  // The rectangle's x and y are its centre measured from the window's centre, so 0, 0 means
  // centred.
  EXPECT_EQ(root, (runtime::LogicalRect{0, 0, 752, 376}));
  runtime::overlay_dismiss_top(overlays);
  EXPECT_FALSE(runtime::overlay_is_open(overlays, id));
  runtime::overlay_build_frame(overlays, *controller);
  EXPECT_TRUE(overlays.runtime->entries.empty());
}

}  // namespace
}  // namespace qim::vantrel_overlay::dialog
