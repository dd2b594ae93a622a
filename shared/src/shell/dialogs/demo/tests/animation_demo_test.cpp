/*
 * Checks the demo dialog's geometry through the pure layout function, then its mounted body
 * through a real controller. The second test calls the builder and its hook by hand, in the order
 * a dialog would: build first, which inserts the widgets, then the hook, which places them.
 */
#include <gtest/gtest.h>

#include "shell/dialogs/demo/animation_demo.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelLottie/vantrel_lottie.h"

namespace qim_app_shared::shell::dialogs::demo {
namespace {

namespace vc = qim::vantrel_controller;
namespace dlg = qim::vantrel_overlay::dialog;

// Results are turned back into pixels before comparing, so the expected numbers can be read
// against the layout's constants.
TEST(AnimationDemo, StackIsCentredAndTextsKeepTheAnimationWidth) {
  const LayoutContext ctx{1000, 800, 2};
  struct Case {
    float body_px;  // logical
    float text_px;
  } cases[] = {{400, 352}, {150, 132}};
  // A 400 px body leaves 400 - 2 * 24 = 352 px for the texts. A 150 px body would leave 102, so
  // the 132 px of the animation apply instead.
  for (const Case& c : cases) {
    const auto r = animation_demo_layout(ctx.px_to_units_x(c.body_px), ctx);
    EXPECT_NEAR(ctx.units_to_px_x(r[0].width), c.text_px, 1e-3f) << c.body_px;
    EXPECT_NEAR(ctx.units_to_px_x(r[2].width), c.text_px, 1e-3f) << c.body_px;
    EXPECT_NEAR(ctx.units_to_px_x(r[1].width), 132, 1e-3f);
    // The stack is as tall above the centre as below: the title's bottom
    // 28 px above the animation, the description's top 4 px below it.
    EXPECT_NEAR(ctx.units_to_px_y(r[0].min_y() - r[1].max_y()), 28, 1e-3f);
    EXPECT_NEAR(ctx.units_to_px_y(r[1].min_y() - r[2].max_y()), 4, 1e-3f);
    // Both ends lie 122 px from the centre, half of the 244 px stack.
    EXPECT_NEAR(r[0].max_y(), -r[2].min_y(), 1e-5f);
  }
}

TEST(AnimationDemo, BodyMountsTheStarPlayingFrames8To92) {
  auto c = vc::controller_new({1000, 800, 1});
  // The hook reads its width from this host's entry, so the host has to exist in the controller
  // before the body is built.
  const auto host = vc::controller_insert_widget(*c, std::nullopt, {0, 0, 1, 1}, {},
                                                 std::make_unique<qim::vantrel_widgets::vantrel_flex::VantrelSpacer>());
  dlg::DialogBodyContext ctx;
  ctx.content_host = host;
  ctx.cells = std::make_shared<dlg::DialogBodyCells>();
  auto overlay = qim::vantrel_overlay::runtime::overlay_runtime_new();
  const auto hook = animation_demo_content(languages::Language::hi)->build(overlay, *c, ctx);
  const auto children = vc::controller_children_of(*c, host);
  ASSERT_EQ(children.size(), 3u);
  // The star is the second child because the builder inserts it between the two texts.
  auto* star = vc::controller_widget_as<qim::vantrel_widgets::vantrel_lottie::VantrelLottie>(*c, children[1]);
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(star->start_frame, 8.0f);
  EXPECT_EQ(star->end_frame, 92.0f);
  EXPECT_EQ(star->speed, 0.85f);
  // Stands in for one frame of the dialog; the star is checked for its place only after it.
  hook(*c, {});
  // One window unit is 500 px in a 1000 px wide window, so the star is 0.264 units wide.
  EXPECT_NEAR(vc::controller_entry(*c, children[1])->assigned_rect.width * 500, 132, 1e-3f);
  qim::vantrel_overlay::runtime::overlay_runtime_release(overlay);
}

}  // namespace
}  // namespace qim_app_shared::shell::dialogs::demo
