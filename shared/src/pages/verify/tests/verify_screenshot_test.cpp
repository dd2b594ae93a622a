// The verify page drawn through the OpenGL renderer (run under Xvfb): its
// card, title, prompt, code field and three buttons reach the screen, and a
// screenshot is kept under the build folder.

#include <gtest/gtest.h>

#include "core/kdCore/signed_in_session.h"
#include "pages/verify/verify_page.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/page_screenshot/page_screenshot.h"

namespace qim_app_shared::pages::verify {
namespace {

namespace kc = core::kd_core;

class VerifyScreenshot : public tavik::testing::ClientServicesTest {};

TEST_F(VerifyScreenshot, TheCodeStepIsDrawn) {
  {
    auto guard = kc::client_state_lock();
    kc::Checkpoint cp;
    cp.account_state = "pending_verification";
    guard->checkpoint = cp;
    guard->email = "new@b.c";
  }
  tavik::testing::PageScreenshot shot(800, 900);
  ASSERT_TRUE(shot.context) << shot.context.error().message;
  auto cells = std::make_shared<VerifyCells>();
  cells->overlay = shot.overlay;
  const Rect window{0, 0, 2, 2};
  auto views = build_verify_views(*shot.controller, window, cells);
  verify_page_sync(*shot.controller, views, *cells, window);
  shot.frame();
  verify_page_sync(*shot.controller, views, *cells, window);
  shot.frame();
  ASSERT_FALSE(shot.health->lost_reason());
  ASSERT_TRUE(shot.save("verify_page", TAVIK_BINARY_DIR));
  // The column sits in the card's middle: title and prompt above the
  // field, the three button labels below it; nothing near the top or bottom.
  EXPECT_GT(shot.dark_pixels(200, 290), 300u);
  EXPECT_GT(shot.dark_pixels(340, 500, 140), 300u);
  EXPECT_EQ(shot.dark_pixels(0, 150, 140), 0u);
  EXPECT_EQ(shot.dark_pixels(700, 900, 140), 0u);
}

}  // namespace
}  // namespace qim_app_shared::pages::verify
