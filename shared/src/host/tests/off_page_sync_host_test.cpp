// A sync asked for while no calendar page shows still runs, so the store
// is current when one shows again; the month window itself loads only for
// the pages that show it.

#include <gtest/gtest.h>

#include <thread>

#include "core/kdSockets/backend_config.h"
#include "core/kdSockets/runtime_services.h"
#include "host/host.h"
#include "local_settings/settings_store.h"
#include "pages/calendar_month/calendar_context.h"
#include "pages/calendar_month/failure_policy.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_calendar/fake_calendar_service.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_icon/icon_catalog.h"

namespace qim_app_shared::host {
namespace {

namespace ks = core::kd_sockets;
using shell::pages::HostCommandKind;
using shell::pages::PageKind;

class OffPageSyncHost : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    local_settings::forget_cached_local_settings();
    ASSERT_TRUE(qim::vantrel_icon::icon_catalog_register(qim::vantrel_icon::builtin_icon_catalog()));
    ks::transport_set_backend_config(
        std::make_shared<const ks::BackendConfig>(ks::BackendConfig{calendar.base_url(), std::chrono::seconds(10)}));
    host = std::make_unique<Host>(rt::WindowFrameMode::Frameless);
    host->attach_services(nullptr);
    host->build_views(*controller, nullptr);
  }
  void TearDown() override {
    EXPECT_TRUE(ks::wait_for_spawned_tasks(std::chrono::seconds(20)));
    host.reset();
    ks::transport_set_backend_config(nullptr);
    ClientServicesTest::TearDown();
  }
  /// Frames as the framework runs them: while the host asks for one, and at
  /// its next deadline when that is near.
  void settle() {
    for (int n = 0; n < 200; ++n) {
      ASSERT_TRUE(ks::wait_for_spawned_tasks(std::chrono::seconds(20)));
      if (n > 2 && !host->needs_frame()) {
        const auto due = host->next_deadline();
        if (!due || *due > std::chrono::steady_clock::now() + std::chrono::seconds(2)) return;
        std::this_thread::sleep_until(*due);
      }
      host->frame(*controller, nullptr, {.viewport_width = 1000, .viewport_height = 800});
    }
  }
  void show(PageKind page) {
    shell::pages::host_command_push(*host->shell_state(), {HostCommandKind::GoToPage, std::uint8_t(page), {}});
    settle();
  }
  std::size_t sent(const char* op) const { return calendar.requests(op).size(); }

  tavik::testing::FakeCalendarService calendar;
  std::unique_ptr<vc::VantrelController> controller = vc::controller_new({1000, 800, 1});
  std::unique_ptr<Host> host;
};

TEST_F(OffPageSyncHost, AWantedSyncRunsOnAnyPageAndAWindowReloadDoesNot) {
  tavik::testing::FakeTexts own(23);
  own[0] = "c1";
  own[15] = "owner";
  calendar.add_calendar("user-1", own);
  calendar.sign_in("user-1", "token-1");
  sign_in();
  show(PageKind::CalendarMonth);
  ASSERT_EQ(sent("HAPI_LoadHorlaneEventWindows"), 1u);
  auto& month = host->month_pages().month();

  show(PageKind::Reminders);
  const std::size_t syncs = sent("HAPI_SyncHorlane");
  pages::calendar_month::month_sync_request(month);
  month.sync_requested_at->set(month.now() - std::chrono::seconds(1));  // past the request's short pause
  settle();
  EXPECT_EQ(sent("HAPI_SyncHorlane"), syncs + 1);

  month.reload_requested->set(true);
  settle();
  EXPECT_EQ(sent("HAPI_LoadHorlaneEventWindows"), 1u) << "no calendar page shows the window";
}

}  // namespace
}  // namespace qim_app_shared::host
