/*
 * Drives the calendar settings page without drawing it, against a fake settings service. A test
 * prepares rows, delays or failures in the fake, edits the bound inputs, and then checks the
 * page's snapshot, the messages and the requests the fake received. frame() runs one step of the
 * page and may start background work; settle() waits for that work and applies its result on the
 * test's own thread. loaded() joins the two for tests that start from loaded values.
 */
#include <gtest/gtest.h>

#include "core/kdCore/session_commit.h"
#include "languages/ui_text.h"
#include "local_settings/settings_store.h"
#include "pages/settings_calendar/calendar_settings_save.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_user_settings/fake_user_settings.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::settings_calendar {
namespace {

namespace ks = core::kd_sockets;
namespace vw = qim::vantrel_widgets;
using tavik::testing::FakeRows;
using tavik::testing::kBatchSetMySettings;
using tavik::testing::kListMySettings;

class CalendarSettings : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    // All three service addresses and the backend config point at the fake, so the requests
    // counted in the tests are the page's own.
    ks::set_service_addresses({fake.base_url(), fake.base_url(), fake.base_url()});
    ks::transport_set_backend_config(
        std::make_shared<const ks::BackendConfig>(ks::BackendConfig{fake.base_url(), std::chrono::seconds(10)}));
    // The fake and the client are signed in separately; a test that changes user has to do both.
    fake.sign_in("user-1", "token-1");
    sign_in();
    // The service keeps values as strings: these rows load as {"Europe/Paris", true, false}, the
    // baseline that the edits below are compared with.
    fake.set_value("user-1", "horlane", "working_time_zone", "Europe/Paris");
    fake.set_value("user-1", "horlane", "allow_contact_calendar_direct_share", "1");
    fake.set_value("user-1", "horlane", "allow_group_reminders", "0");
  }
  void TearDown() override {
    // Running tasks must end before the base fixture is torn down and `fake` is destroyed.
    ks::wait_for_spawned_tasks(std::chrono::seconds(10));
    // The settings a case saved (its language among them) are its own.
    local_settings::forget_cached_local_settings();
    ClientServicesTest::TearDown();
  }

  // One frame of the settings page: the host's step, then the controller's.
  void frame(bool shown = true) {
    const auto session = settings_session();
    calendar_settings_host_step(page, shown, shown, session);
    calendar_settings_apply(page, session, effects);
  }
  // Frames until the slot is idle and its result was applied.
  void settle() {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(ks::wait_for_spawned_tasks(std::chrono::seconds(10)));
    calendar_settings_apply(page, settings_session(), effects);
  }
  void loaded() {
    frame();
    settle();
    // The last message is added to the failure text, since a failed load reports its reason there.
    ASSERT_TRUE(page.snapshot().loaded) << (messages.empty() ? "" : messages.back());
  }

  tavik::testing::FakeUserSettingsService fake;
  CalendarSettingsPage page;
  LocalPreferenceCells preferences;
  std::vector<std::string> messages, zones;
  // Both effects only record their calls, so a test can compare the exact list, such as
  // "user-1=Europe/Paris" for a reported zone.
  ApplyEffects effects{[this](const std::string& user, const std::string& zone) { zones.push_back(user + "=" + zone); },
                       [this](const std::string& m) { messages.push_back(m); }};
  std::function<void(const std::string&)> show = [this](const std::string& m) { messages.push_back(m); };
};

TEST_F(CalendarSettings, EnteringThePageLoadsOnceAndAgainOnlyOnReentry) {
  loaded();
  frame();
  frame();
  // Three shown frames have run by now, counting the one in loaded(), yet only the first sent a
  // request.
  EXPECT_EQ(fake.requests(kListMySettings).size(), 1u);
  EXPECT_EQ(page.input_values(), (CalendarUserSettings{"Europe/Paris", true, false}));
  EXPECT_EQ(zones, (std::vector<std::string>{"user-1=Europe/Paris"}));
  // A hidden frame ends the visit, so the next shown one counts as entering again and loads a
  // second time.
  frame(false);
  frame();
  settle();
  EXPECT_EQ(fake.requests(kListMySettings).size(), 2u);
}

TEST_F(CalendarSettings, AnEditMadeDuringASlowLoadIsKeptWhileUntouchedInputsUpdate) {
  // The delay keeps the load running while the zone is edited below; without it the result could
  // arrive first.
  fake.delay(kListMySettings, std::chrono::milliseconds(300));
  frame();
  vw::set_bound_text(*page.inputs.zone.text, *page.inputs.zone.revision, "Asia/Tokyo");
  settle();
  EXPECT_EQ(page.input_values(), (CalendarUserSettings{"Asia/Tokyo", true, false}));
  // The loaded baseline holds the service's zone, not the edit, so a later save still sees the
  // zone as changed.
  EXPECT_EQ(page.snapshot().loaded->working_time_zone, "Europe/Paris");
}

TEST_F(CalendarSettings, SavingSendsOnlyTheChangedSettingsInOrder) {
  // `edit` holds the full input values and `want` the rows expected in the batch. In "group only"
  // just the last flag differs from the baseline, so one row is sent.
  struct Case {
    const char* name;
    CalendarUserSettings edit;
    FakeRows want;
  };
  const Case cases[] = {
      {"group only", {"Europe/Paris", true, true}, {{"horlane", "allow_group_reminders", "1"}}},
      {"all three",
       {" Asia/Tokyo ", false, true},
       {{"horlane", "working_time_zone", " Asia/Tokyo "},
        {"horlane", "allow_contact_calendar_direct_share", "0"},
        {"horlane", "allow_group_reminders", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new page drops the previous case's baseline and feedback, and makes loaded() fetch again.
    page = CalendarSettingsPage{};
    loaded();
    // The fake keeps its requests across cases, so each case checks for one more than before
    // instead of a fixed number.
    const std::size_t before = fake.requests(kBatchSetMySettings).size();
    vw::set_bound_text(*page.inputs.zone.text, *page.inputs.zone.revision, c.edit.working_time_zone);
    vw::flag_binding_set(page.inputs.sharing, c.edit.allow_contact_calendar_direct_share);
    vw::flag_binding_set(page.inputs.group, c.edit.allow_group_reminders);
    save_clicked(page, preferences, show);
    // Busy is set by save_clicked itself, so it can be checked before any result is applied.
    EXPECT_EQ(page.snapshot().feedback, SaveFeedback::Busy);
    settle();
    const auto sent = fake.requests(kBatchSetMySettings);
    ASSERT_EQ(sent.size(), before + 1);
    // Row order counts here: zone, contact sharing, then group reminders. The zone keeps its outer
    // spaces.
    EXPECT_EQ(sent.back().p4, c.want);
    EXPECT_EQ(page.snapshot().feedback, SaveFeedback::Success);
    EXPECT_EQ(page.snapshot().loaded, c.edit);
    EXPECT_TRUE(messages.empty());
    // Put the service back for the next case.
    fake.set_value("user-1", "horlane", "working_time_zone", "Europe/Paris");
    fake.set_value("user-1", "horlane", "allow_contact_calendar_direct_share", "1");
    fake.set_value("user-1", "horlane", "allow_group_reminders", "0");
  }
}

TEST_F(CalendarSettings, OnlyLocalPreferencesChangedSendsNothing) {
  loaded();
  vw::flag_binding_set(preferences.flag(LocalPreference::NotificationSound), false);
  save_clicked(page, preferences, show);
  settle();
  // The calendar inputs still equal the loaded values, so the batch is empty and the task skips
  // the service while still ending in Success.
  EXPECT_TRUE(fake.requests(kBatchSetMySettings).empty());
  EXPECT_FALSE(local_settings::load_local_settings().notification_sound);
  EXPECT_EQ(page.snapshot().feedback, SaveFeedback::Success);
}

TEST_F(CalendarSettings, AFailedServiceCallLeavesTheLocalPreferencesWritten) {
  loaded();
  // The language changes in the store after the page has loaded; the save must not write back an
  // older one.
  ASSERT_TRUE(local_settings::update_local_settings(
      [](local_settings::LocalSettings& s) { s.language = local_settings::Language::fr; }));
  vw::flag_binding_set(preferences.flag(LocalPreference::LongTapCreateEvent), false);
  vw::flag_binding_set(page.inputs.group, true);
  // Only the service call fails. The local write comes before it in the task, so the preference
  // checked below is already stored.
  fake.fail_next(kBatchSetMySettings, "500001");
  save_clicked(page, preferences, show);
  settle();
  const auto stored = local_settings::load_local_settings();
  EXPECT_FALSE(stored.long_tap_create_event);
  EXPECT_EQ(stored.language, local_settings::Language::fr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(page.snapshot().feedback, SaveFeedback::None);
  EXPECT_TRUE(*page.inputs.group.value);  // the user's edit stays
}

// Covers both early exits of save_clicked: nothing loaded yet, and a blank zone after loading.
TEST_F(CalendarSettings, SavingBeforeAnythingLoadedWritesTheLocalPreferencesOnly) {
  vw::flag_binding_set(preferences.flag(LocalPreference::AutoManageReminders), false);
  save_clicked(page, preferences, show);
  EXPECT_EQ(messages, (std::vector<std::string>{languages::ui_text(texts::settings::local_preference_saved_reload)}));
  // No settle() is needed, because this path writes the preferences directly and starts no task.
  EXPECT_FALSE(local_settings::load_local_settings().auto_manage_reminders);
  EXPECT_TRUE(fake.requests(kBatchSetMySettings).empty());

  loaded();
  // Two spaces trim to an empty zone, so the save stops before a task is launched.
  vw::set_bound_text(*page.inputs.zone.text, *page.inputs.zone.revision, "  ");
  save_clicked(page, preferences, show);
  EXPECT_EQ(messages.back(), languages::ui_text(texts::settings::choose_a_working_time));
  EXPECT_TRUE(fake.requests(kBatchSetMySettings).empty());
}

TEST_F(CalendarSettings, ALostAnswerShowsASentenceNotTheTransportLine) {
  // The load fails without an answer from the service, so the text shown has to come from the
  // client side.
  fake.drop_next(kListMySettings);
  frame();
  settle();
  const auto failed = page.snapshot();
  ASSERT_TRUE(failed.notice);
  EXPECT_EQ(failed.notice->find("HOAPI_"), std::string::npos) << *failed.notice;
  // The notice on the page and the one message must be the same text.
  EXPECT_EQ(messages, (std::vector<std::string>{*failed.notice}));
}

TEST_F(CalendarSettings, AFailedFirstLoadShowsItsErrorUntilARefreshSucceeds) {
  fake.bad_snapshot_next(kListMySettings, tavik::testing::BadSnapshot::SevenRows);
  frame();
  settle();
  const auto failed = page.snapshot();
  ASSERT_TRUE(failed.notice);
  EXPECT_EQ(messages, (std::vector<std::string>{*failed.notice}));
  // Another shown frame of the same visit must not start a load after a failure; only the refresh
  // below does.
  frame();
  EXPECT_EQ(fake.requests(kListMySettings).size(), 1u);  // no retry by itself
  refresh_clicked(page);
  frame();
  // The old notice is gone as soon as the new load starts, before its outcome is known.
  EXPECT_FALSE(page.snapshot().notice);
  settle();
  EXPECT_TRUE(page.snapshot().loaded);
}

TEST_F(CalendarSettings, AnotherUserResetsTheSectionAndDropsTheOldLoad) {
  loaded();
  // The delay makes user-1's load outlast the change of user, so its result arrives when the page
  // belongs to someone else.
  fake.delay(kListMySettings, std::chrono::milliseconds(200));
  refresh_clicked(page);
  frame();  // a load for user-1 is running
  fake.sign_in("user-2", "token-2");
  sign_in("user-2", "token-2");
  // The reset must happen even in a frame where the page is hidden.
  frame(false);
  // An empty zone, sharing off and group reminders on are the values of a page with nothing
  // loaded.
  EXPECT_EQ(page.input_values(), (CalendarUserSettings{"", false, true}));
  EXPECT_FALSE(page.snapshot().loaded);
  settle();
  EXPECT_FALSE(page.snapshot().loaded);  // user-1's late result is not applied
  EXPECT_EQ(page.input_values(), (CalendarUserSettings{"", false, true}));
}

TEST_F(CalendarSettings, ASaveThatEndsTheSessionResetsTheSection) {
  loaded();
  vw::flag_binding_set(page.inputs.sharing, false);
  // With this code the failed save also ends the session, as the first check after settle() shows.
  fake.fail_next(kBatchSetMySettings, "200003");
  save_clicked(page, preferences, show);
  settle();
  EXPECT_FALSE(settings_session());
  // The single apply step in settle() must clear the owner, the baseline and the edited inputs
  // together.
  EXPECT_TRUE(page.snapshot().owner.empty());
  EXPECT_FALSE(page.snapshot().loaded);
  EXPECT_EQ(page.input_values(), (CalendarUserSettings{"", false, true}));
}

}  // namespace
}  // namespace qim_app_shared::pages::settings_calendar
