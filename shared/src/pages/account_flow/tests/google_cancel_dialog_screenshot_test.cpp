// The Google sign-in's cancel dialog drawn through the OpenGL renderer (run
// under Xvfb), kept as a screenshot under the build folder.

#include <gtest/gtest.h>

#include "pages/account_flow/google_sign_in_dialogs.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_identity/fake_google_sign_in.h"
#include "testing/page_screenshot/page_screenshot.h"

namespace qim_app_shared::pages::account_flow {
namespace {

using namespace std::chrono_literals;

class GoogleCancelDialogScreenshot : public tavik::testing::ClientServicesTest {};

TEST_F(GoogleCancelDialogScreenshot, TheDialogAsksToFinishInTheBrowser) {
  tavik::testing::FakeIdentity identity(server());
  tavik::testing::FakeGoogleSignIn google(identity, "accounts.example.test");
  tavik::testing::PageScreenshot shot(800, 600);
  ASSERT_TRUE(shot.context) << shot.context.error().message;
  auto login = std::make_shared<login::LoginCells>();
  login->overlay = shot.overlay;
  auto cells = std::make_shared<google_sign_in::GoogleSignInCells>();
  cells->settings.authorization_host = "accounts.example.test";
  cells->settings.open_browser = [](const std::string&) { return true; };
  google_sign_in_start(login, cells);
  shot.frame();
  shot.frame();
  ASSERT_FALSE(shot.health->lost_reason());
  ASSERT_TRUE(shot.save("google_sign_in_cancel_dialog", TAVIK_BINARY_DIR));
  // The dialog sits in the middle of the window.
  EXPECT_GT(shot.dark_pixels(200, 400, 200), 300u);
  EXPECT_EQ(shot.dark_pixels(0, 100, 200), 0u);
  google_sign_in::google_sign_in_cancel(*cells);
  EXPECT_TRUE(core::kd_sockets::wait_for_spawned_tasks(10s));
  auto result = login->slot->take_result();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->error().cause, core::kd_core::SignInCause::Cancelled);
}

}  // namespace
}  // namespace qim_app_shared::pages::account_flow
