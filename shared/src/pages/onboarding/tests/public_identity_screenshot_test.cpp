// The public identity dialog drawn through the OpenGL renderer (run under
// Xvfb): its title, description, both fields and buttons are drawn in the
// window's middle; a screenshot is kept under the build folder.

#include <gtest/gtest.h>

#include "pages/onboarding/public_identity_dialogs.h"
#include "testing/page_screenshot/page_screenshot.h"

namespace qim_app_shared::pages::onboarding {
namespace {

TEST(PublicIdentityScreenshot, TheDialogIsDrawnInTheMiddle) {
  tavik::testing::PageScreenshot shot(800, 700);
  ASSERT_TRUE(shot.context) << shot.context.error().message;
  auto cells = std::make_shared<PublicIdentityCells>();
  cells->overlay = shot.overlay;
  cells->page.loaded = PublicIdentity{"u", "", "", 1, false};
  cells->page.display_name = "Anne Marie";
  cells->page.handle = "@alice_1";
  public_identity_dialog_open(cells);
  for (int i = 0; i < 3; ++i) shot.frame();
  ASSERT_FALSE(shot.health->lost_reason());
  ASSERT_TRUE(shot.save("public_identity_dialog", TAVIK_BINARY_DIR));
  EXPECT_TRUE(cells->submit_enabled->load());
  // Title, two lines of description, the two entered values and two labels.
  EXPECT_GT(shot.dark_pixels(200, 500, 140), 800u);
  EXPECT_EQ(shot.dark_pixels(0, 150, 140), 0u);
  EXPECT_EQ(shot.dark_pixels(550, 700, 140), 0u);
}

}  // namespace
}  // namespace qim_app_shared::pages::onboarding
