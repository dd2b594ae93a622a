// A new account is led from its first calendar to its first event: the
// host arms the first-event hint when the account's first calendar is
// created, shows it on the calendar pages, and drops it with the first
// created event. An account that already had calendars is left alone.

#include "host/host_features.h"
#include "core/horlane/client_state.h"
#include "event_onboarding/first_event_progress.h"
#include "host/tests/calendar_host_fixture.h"
#include "pages/event_editor/event_messages/event_created.h"
#include "testing/fake_calendar/fake_calendar_management.h"

namespace qim_app_shared::host {
namespace {

namespace eo = event_onboarding;
using ui_common::PageKind;

class OnboardingHintsHost : public testing::CalendarHostTest {
 protected:
  OnboardingHintsHost() : CalendarHostTest(true) {}
  void SetUp() override {
    CalendarHostTest::SetUp();
    eo::first_event_progress_cache_clear();
    tavik::testing::install_fake_calendar_management(calendar);
  }
  void TearDown() override {
    CalendarHostTest::TearDown();
    eo::first_event_progress_cache_clear();
  }
  void create_calendar(const std::string& name) {
    pages::calendar_form::CalendarForm form;
    form.name = name;
    const auto session = core::horlane::snapshot_signed_in_session();
    ASSERT_TRUE(session);
    ASSERT_TRUE(pages::calendar_form::calendar_form_submit(host->features().calendar.management().calendars, *session,
                                                           std::nullopt, form, overlays.handle()));
    settle();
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
  settle();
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
