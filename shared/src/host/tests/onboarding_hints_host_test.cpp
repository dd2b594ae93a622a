// A new account is led from its first calendar to its first event: the
// host arms the first-event hint when the account's first calendar is
// created, shows it on the calendar pages, and drops it with the first
// created event. An account that already had calendars is left alone.

#include <gtest/gtest.h>

#include "core/horlane/client_state.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdSockets/runtime_services.h"
#include "event_onboarding/first_event_progress.h"
#include "host/host.h"
#include "local_settings/settings_store.h"
#include "pages/event_editor/event_created.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_calendar/fake_calendar_management.h"
#include "testing/fake_calendar/fake_calendar_service.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_overlay/window/window_overlays.h"

namespace qim_app_shared::host {
namespace {

namespace ks = core::kd_sockets;
namespace eo = event_onboarding;
using shell::pages::HostCommandKind;
using shell::pages::PageKind;

class OnboardingHintsHost : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    local_settings::forget_cached_local_settings();
    eo::first_event_progress_cache_clear();
    ASSERT_TRUE(qim::vantrel_icon::icon_catalog_register(qim::vantrel_icon::builtin_icon_catalog()));
    ks::transport_set_backend_config(
        std::make_shared<const ks::BackendConfig>(ks::BackendConfig{calendar.base_url(), std::chrono::seconds(10)}));
    tavik::testing::install_fake_calendar_management(calendar);
    host = std::make_unique<Host>(rt::WindowFrameMode::Frameless);
    host->attach_services(nullptr);
    host->set_animate_drawers(false);
    host->build_views(*controller, &overlays);
  }
  void TearDown() override {
    EXPECT_TRUE(ks::wait_for_spawned_tasks(std::chrono::seconds(20)));
    host->build_views(*controller, nullptr);
    host.reset();
    eo::first_event_progress_cache_clear();
    ks::transport_set_backend_config(nullptr);
    ClientServicesTest::TearDown();
  }
  /// Frames, each after the tasks the last one started, until the host and
  /// its overlays rest.
  void run() {
    const rt::HostFrameInput window{.viewport_width = 1000, .viewport_height = 800};
    for (int n = 0; n < 80; ++n) {
      ASSERT_TRUE(ks::wait_for_spawned_tasks(std::chrono::seconds(20)));
      host->frame(*controller, &overlays, window);
      overlays.build_frame(*controller);
      if (n > 2 && !host->needs_frame() && !overlays.has_pending_work()) return;
    }
  }
  void show(PageKind page) {
    shell::pages::host_command_push(*host->shell_state(), {HostCommandKind::GoToPage, std::uint8_t(page), {}});
    run();
  }
  void create_calendar(const std::string& name) {
    pages::calendar_form::CalendarForm form;
    form.name = name;
    const auto session = core::horlane::snapshot_signed_in_session();
    ASSERT_TRUE(session);
    ASSERT_TRUE(pages::calendar_form::calendar_form_submit(host->calendar_management().calendars, *session,
                                                           std::nullopt, form, overlays.handle()));
    run();
  }
  /// Which hints show: "no calendars", "first event", both or none.
  std::string hints() const {
    const auto& views = *host->page_views();
    std::string shown;
    if (views.no_calendars_hint.shown_text) shown += "no calendars";
    if (views.first_event_hint.shown_text) shown += shown.empty() ? "first event" : " + first event";
    return shown.empty() ? "none" : shown;
  }
  eo::FirstEventProgress progress(const std::string& user) {
    auto read = eo::first_event_progress_read(user);
    EXPECT_TRUE(read);
    return read.value_or(eo::FirstEventProgress::NotStarted);
  }

  tavik::testing::FakeCalendarService calendar;
  std::unique_ptr<vc::VantrelController> controller = vc::controller_new({1000, 800, 1});
  qim::vantrel_overlay::window::WindowOverlays overlays{qim::vantrel_overlay::runtime::overlay_runtime_new()};
  std::unique_ptr<Host> host;
};

TEST_F(OnboardingHintsHost, AFirstCalendarArmsTheFirstEventHintUntilTheFirstEventIsCreated) {
  calendar.sign_in("user-new", "token-new");
  sign_in("user-new", "token-new");
  show(PageKind::CalendarMonth);
  EXPECT_EQ(hints(), "no calendars");

  create_calendar("Home");
  EXPECT_EQ(progress("user-new"), eo::FirstEventProgress::AwaitingEvent);
  EXPECT_EQ(hints(), "first event");
  show(PageKind::Reminders);
  EXPECT_EQ(hints(), "none") << "the hint belongs to the calendar pages";
  show(PageKind::CalendarWeek);
  EXPECT_EQ(hints(), "first event");

  pages::event_editor::record_event_created("ev-1");
  run();
  EXPECT_EQ(progress("user-new"), eo::FirstEventProgress::Complete);
  EXPECT_EQ(hints(), "none");

  // A later calendar never brings the hint back.
  create_calendar("Work");
  EXPECT_EQ(progress("user-new"), eo::FirstEventProgress::Complete);
  EXPECT_EQ(hints(), "none");
}

TEST_F(OnboardingHintsHost, AnAccountThatHadCalendarsGetsNoHintFromAnotherOne) {
  tavik::testing::FakeTexts own(23);
  own[0] = "c1";
  own[15] = "owner";
  calendar.add_calendar("user-old", own);
  calendar.sign_in("user-old", "token-old");
  sign_in("user-old", "token-old");
  show(PageKind::CalendarMonth);
  EXPECT_EQ(hints(), "none");

  create_calendar("Second");
  EXPECT_EQ(calendar.requests("HAPI_CreateCalendar").size(), 1u);
  EXPECT_EQ(progress("user-old"), eo::FirstEventProgress::NotStarted);
  EXPECT_EQ(hints(), "none");
}

}  // namespace
}  // namespace qim_app_shared::host
