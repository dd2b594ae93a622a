// The year page shown first, frame by frame as the framework drives the
// host: the account's calendars load, seed the store, and their busy days
// follow; then the page rests until the next load falls due.

#include <gtest/gtest.h>

#include "app_icons/app_icons.h"
#include "calendar_time/local_dates.h"
#include "core/calendar_store/calendar_rows.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdSockets/runtime_services.h"
#include "host/host.h"
#include "local_settings/settings_store.h"
#include "shell/pages/calendar_pages.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_calendar/fake_calendar_service.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim_app_shared::host {
namespace {

using namespace std::chrono;
using ui_common::HostCommandKind;
using ui_common::PageKind;
namespace db = qim_app_shared::core::calendar_store;

// Drives a Host by hand: a fake calendar service answers its requests, time stands still unless a
// test moves `clock`, and a frame runs only when `frame()` is called.
class YearDensityHost : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    // The settings cache lasts as long as the process, so values cached by an earlier test would
    // otherwise reach this one.
    local_settings::forget_cached_local_settings();
    ASSERT_TRUE(qim_app_shared::app_icons::register_app_icons());
    // Set before the host is built, so that whatever it sends goes to the fake service. TearDown
    // clears it again, because the address stops being valid once the fixture and its service are
    // gone.
    core::kd_sockets::transport_set_backend_config(std::make_shared<const core::kd_sockets::BackendConfig>(
        core::kd_sockets::BackendConfig{calendar.base_url(), seconds(10)}));
    host = std::make_unique<Host>(rt::WindowFrameMode::Frameless);
    host->set_clock([this] { return clock; });
    host->attach_services(nullptr);
    host->build_views(*controller, nullptr);
  }
  void TearDown() override {
    // Background tasks are waited for before the host is destroyed, so none of them is still
    // running while it goes away.
    EXPECT_TRUE(core::kd_sockets::wait_for_spawned_tasks(seconds(20)));
    host.reset();
    core::kd_sockets::transport_set_backend_config(nullptr);
    ClientServicesTest::TearDown();
  }
  void frame() { host->frame(*controller, nullptr, {.viewport_width = 1000, .viewport_height = 800}); }
  // Frames while the host asks for them, as the framework runs it when idle.
  int frames_until_rest() {
    int frames = 0;
    // Each round waits for the tasks first, so that what they brought back counts when the host is
    // asked whether it needs a frame. The limit of 50 ends the loop for a host that keeps asking,
    // where it would otherwise hang.
    for (; frames < 50; ++frames) {
      EXPECT_TRUE(core::kd_sockets::wait_for_spawned_tasks(seconds(20)));
      if (!host->needs_frame()) break;
      frame();
    }
    return frames;
  }
  // Reads the day's count under the store's lock; a calendar without an entry counts as 0. The
  // days are indexed from the entry's start: with a start of 1 January, 3 January is index 2. A
  // date outside the loaded days makes `at` throw, also one before the start, whose negative
  // offset becomes a huge index.
  std::uint32_t busy_events(const std::string& calendar_id, qim::calendar_time::Date date) {
    auto locked = host->calendar_pages().store.lock();
    const auto& entries = locked.state().density_entries;
    auto found = entries.find(calendar_id);
    if (found == entries.end()) return 0;
    const auto offset = qim::calendar_time::day_number(date) - qim::calendar_time::day_number(found->second.start);
    return found->second.days.at(static_cast<std::size_t>(offset)).events;
  }

  tavik::testing::FakeCalendarService calendar;
  std::unique_ptr<vc::VantrelController> controller = vc::controller_new({1000, 800, 1});
  std::unique_ptr<Host> host;
  rt::Instant clock{seconds(1000)};
};

TEST_F(YearDensityHost, TheYearPageShownFirstLoadsTheCalendarsAndTheirBusyDays) {
  tavik::testing::FakeTexts own(23);
  own[0] = "c1";
  own[7] = "#336699";
  own[15] = "owner";
  calendar.add_calendar("user-1", own);
  const qim::calendar_time::Date today = host->calendar_pages().today();
  // Midnight UTC plus 43,200,000 ms. Starting at noon, the one-hour event stays within a single
  // UTC day.
  const std::int64_t noon_ms = (sys_days(today).time_since_epoch() / milliseconds(1)) + 12 * 3'600'000LL;
  tavik::testing::FakeTexts busy(36);
  busy[0] = "e1", busy[1] = "c1", busy[4] = "confirmed";
  busy[9] = std::to_string(noon_ms), busy[10] = std::to_string(noon_ms + 3'600'000);
  calendar.add_event(busy);
  calendar.sign_in("user-1", "token-1");
  sign_in();
  // Queued before the first frame, so that frame already switches to the year page.
  ui_common::host_command_push(*host->shell_state(), {HostCommandKind::GoToPage, PageKind::CalendarYear, {}});
  frame();
  ASSERT_EQ(host->shell_state()->lock()->current_page, PageKind::CalendarYear);

  frames_until_rest();
  EXPECT_EQ(calendar.requests("HAPI_LoadHorlaneDensityWindows").size(), 1u);
  EXPECT_EQ(busy_events("c1", today), 1u);
  EXPECT_FALSE(host->needs_frame());
  const auto next = host->next_deadline();
  ASSERT_TRUE(next);
  // The clock has not moved from 1000 s, so a load due at 1030 s lies beyond the 1025 s tested
  // here.
  EXPECT_GT(*next, clock + seconds(25));

  // The next load falls due 30 s after the first started; its tokens still hold.
  clock += seconds(31);
  // The clock now reads 1031 s, past the due time, and that alone makes the host ask for a frame:
  // no command was pushed.
  EXPECT_TRUE(host->needs_frame());
  frames_until_rest();
  const auto sent = calendar.requests("HAPI_LoadHorlaneDensityWindows");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_NE(sent[1].p4.at(0).at(1), "");
  // Still 1 after two loads: the second answer does not add to the first one's count.
  EXPECT_EQ(busy_events("c1", today), 1u);
}

}  // namespace
}  // namespace qim_app_shared::host
