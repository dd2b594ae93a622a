// The calendar form drawn through the OpenGL renderer (run under Xvfb): the
// dialog's title, tabs, fields and buttons reach the window's middle, and a
// screenshot is kept under the build folder.

#include <gtest/gtest.h>

#include "core/kdCore/session_commit.h"
#include "pages/calendar_form/calendar_form.h"
#include "testing/page_screenshot/page_screenshot.h"

namespace qim_app_shared::pages::calendar_form {
namespace {

namespace kc = core::kd_core;

TEST(CalendarFormScreenshot, TheNewCalendarFormIsDrawn) {
  {
    auto guard = kc::client_state_lock();
    auto& s = guard.session();
    s.primary_login_identifier = "ada@example.org";
    s.session_token = "token";
    s.user_uuid = "user-1";
    s.account_state = "active";
    s.session_stage = kc::SessionStage::ServicesReady;
  }
  tavik::testing::PageScreenshot shot(800, 700);
  ASSERT_TRUE(shot.context) << shot.context.error().message;
  CalendarFormHandles handles;
  open_calendar_form(handles, shot.overlay, std::nullopt, true);
  for (int i = 0; i < 4; ++i) shot.frame();
  ASSERT_FALSE(shot.health->lost_reason());
  ASSERT_TRUE(shot.save("calendar_form_new", TAVIK_BINARY_DIR));
  // Title, tab labels, the field hints and the buttons sit in the middle;
  // nothing above or below the dialog.
  EXPECT_GT(shot.dark_pixels(100, 600, 180), 500u);
  EXPECT_EQ(shot.dark_pixels(0, 60, 180), 0u);
  EXPECT_EQ(shot.dark_pixels(650, 700, 180), 0u);
  {
    auto guard = kc::client_state_lock();
    kc::client_sign_out_local(guard.session());
  }
}

}  // namespace
}  // namespace qim_app_shared::pages::calendar_form
