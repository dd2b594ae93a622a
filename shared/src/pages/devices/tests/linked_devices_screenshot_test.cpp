// The linked devices page drawn through the OpenGL renderer (run under
// Xvfb): the header and two device cards reach the screen, and a
// screenshot is kept under the build folder.

#include <gtest/gtest.h>

#include "app_icons/app_icons.h"
#include "core/kdCore/signed_in_session.h"
#include "pages/devices/linked_devices_page.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/page_screenshot/page_screenshot.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"

namespace qim_app_shared::pages::devices {
namespace {

namespace vc = qim::vantrel_controller;
using core::kd_core::DeviceRecord;

class LinkedDevicesScreenshot : public tavik::testing::ClientServicesTest {};

TEST_F(LinkedDevicesScreenshot, TheCardsAreDrawn) {
  ASSERT_TRUE(qim_app_shared::app_icons::register_app_icons());
  tavik::testing::PageScreenshot shot(640, 600);
  ASSERT_TRUE(shot.context) << shot.context.error().message;
  auto page = std::make_shared<LinkedDevicesPage>();
  {
    DeviceRecord laptop{.device_id = "d1", .device_label = "Work laptop", .device_type = "desktop",
                        .device_os = "linux", .app_version = "2.4.4", .device_state = "active",
                        .last_seen_at_ms = 1767225600000, .active_session_count = 1};
    DeviceRecord phone{.device_id = "d2", .device_label = "", .device_type = "mobile", .device_os = "iOS",
                       .app_version = "2.4.1", .device_state = "blocked", .last_seen_at_ms = 0};
    std::lock_guard lock(page->account.settings->mutex);
    page->account.settings->details.emplace();
    page->account.settings->details->devices = {laptop, phone};
  }
  auto layout = qim::vantrel_widgets::vantrel_flex::FlexLayout::page_column();
  const WidgetId root = vc::controller_insert_widget(*shot.controller, std::nullopt, {0, 0, 2, 2}, {},
                                                     std::make_unique<qim::vantrel_widgets::vantrel_flex::VantrelColumn>(layout));
  const auto views = linked_devices_views_build(*shot.controller, root, page, languages::Language::en);
  linked_devices_views_sync(*shot.controller, views, *page, {0, 0, 2, 2}, languages::Language::en);
  shot.frame();
  shot.frame();
  ASSERT_FALSE(shot.health->lost_reason());
  ASSERT_TRUE(shot.save("linked_devices_page", TAVIK_BINARY_DIR));
  // Title and two cards of five detail lines fill the upper part; the
  // rest of the page stays empty.
  EXPECT_GT(shot.dark_pixels(0, 60, 200), 50u);
  EXPECT_GT(shot.dark_pixels(70, 190, 200), 300u);
  EXPECT_GT(shot.dark_pixels(250, 370, 200), 300u);
  EXPECT_EQ(shot.dark_pixels(450, 600, 200), 0u);
}

}  // namespace
}  // namespace qim_app_shared::pages::devices
