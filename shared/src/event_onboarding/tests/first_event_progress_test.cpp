/*
 * Tests the stored text of the first-event progress, its saving and reading through the client
 * services' storage, and the no-calendars hint. The progress tests share a fixture that empties
 * the progress cache around each test, so that a read shows what storage holds unless a test fills
 * the cache on purpose. The hint tests need no fixture: its flag and changed mark are
 * process-wide, so each case resets them itself before it looks.
 */
#include "event_onboarding/first_event_progress.h"

#include <gtest/gtest.h>

#include "core/kdSockets/runtime_services.h"
#include "event_onboarding/no_calendars_hint.h"
#include "testing/client_fixtures/client_fixture.h"

namespace qim_app_shared::event_onboarding {
namespace {

using enum FirstEventProgress;

TEST(FirstEventProgressFormat, StoredFormsAndTheirErrors) {
  struct Case {
    std::string json;
    std::optional<FirstEventProgress> value;
    std::string error;  // part of the error text
  };
  // Accepted are the bare name, with blanks around it, and an object whose one member is the name
  // with a null value. An unknown name, a non-null value, an empty object and a cut-off string
  // must all fail.
  for (const Case& k : {Case{"\"Complete\"", Complete, ""},
                        Case{" \t\"AwaitingEvent\"\r\n", AwaitingEvent, ""},
                        Case{"{\"NotStarted\":null}", NotStarted, ""},
                        Case{"\"Done\"", std::nullopt, "unknown variant `Done`"},
                        Case{"{\"Complete\":1}", std::nullopt, ""},
                        Case{"{}", std::nullopt, ""},
                        Case{"\"Complete", std::nullopt, ""}}) {
    SCOPED_TRACE(k.json);
    const auto parsed = parse_first_event_progress(k.json);
    ASSERT_EQ(parsed.has_value(), k.value.has_value());
    if (parsed) {
      EXPECT_EQ(*parsed, *k.value);
      // Whatever form was read, the text written back must parse to the same value.
      EXPECT_EQ(parse_first_event_progress(first_event_progress_json(*parsed)), parsed);
    } else {
      // An empty expected text is found at position 0, so those cases check just that parsing
      // fails, not the wording.
      EXPECT_NE(parsed.error().message.find(k.error), std::string::npos) << parsed.error().message;
    }
  }
}

class FirstEventProgressStore : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    first_event_progress_cache_clear();
    // Drops a saved note left by an earlier test; otherwise the assertions on it below could see
    // that one.
    take_first_event_progress_saved();
  }
  void TearDown() override {
    first_event_progress_cache_clear();
    ClientServicesTest::TearDown();
  }
  std::optional<std::string> stored(const std::string& account) {
    // The dereference unwraps the read's result; what is left is the optional text, empty when the
    // account has no entry.
    return *core::kd_sockets::runtime_services()->storage->read(std::string(kProgressKeyPrefix) + account);
  }
  /// What a new process reads.
  FirstEventProgress read_fresh(const std::string& account) {
    // Without the clear, a value remembered from an earlier read could hide what was really
    // stored.
    first_event_progress_cache_clear();
    return *first_event_progress_read(account);
  }
};

TEST_F(FirstEventProgressStore, ProgressOnlyMovesForward) {
  EXPECT_EQ(read_fresh("a@example.org"), NotStarted);
  save_first_event_hint_progress("a@example.org", false);
  EXPECT_TRUE(take_first_event_progress_saved());
  EXPECT_EQ(stored("a@example.org"), "\"AwaitingEvent\"");
  EXPECT_EQ(read_fresh("a@example.org"), AwaitingEvent);
  save_first_event_hint_progress("a@example.org", true);
  // A late false after true must not take Complete back to AwaitingEvent, in storage or in a fresh
  // read.
  save_first_event_hint_progress("a@example.org", false);
  EXPECT_EQ(stored("a@example.org"), "\"Complete\"");
  EXPECT_EQ(read_fresh("a@example.org"), Complete);
  // Accounts are kept apart.
  EXPECT_EQ(read_fresh("b@example.org"), NotStarted);
}

TEST_F(FirstEventProgressStore, AnEmptyAccountNeitherWritesNorWakes) {
  save_first_event_hint_progress("", true);
  EXPECT_FALSE(take_first_event_progress_saved());
  EXPECT_EQ(stored(""), std::nullopt);
}

TEST_F(FirstEventProgressStore, AMalformedEntryIsAnErrorAndIsNotRemembered) {
  auto storage = core::kd_sockets::runtime_services()->storage;
  ASSERT_TRUE(storage->write(std::string(kProgressKeyPrefix) + "c@example.org", "\"Finished\""));
  // The failed read must leave nothing in the cache, or the corrected entry written next would not
  // be seen.
  EXPECT_FALSE(first_event_progress_read("c@example.org"));
  ASSERT_TRUE(storage->write(std::string(kProgressKeyPrefix) + "c@example.org", "\"Complete\""));
  EXPECT_EQ(first_event_progress_read("c@example.org"), Complete);
  // Remembered from now on: the storage is not read again.
  ASSERT_TRUE(storage->write(std::string(kProgressKeyPrefix) + "c@example.org", "\"AwaitingEvent\""));
  EXPECT_EQ(first_event_progress_read("c@example.org"), Complete);
}

TEST(NoCalendarsHint, ShowsOnlyForTheSessionsOwnEmptyLists) {
  struct Case {
    const char* name;
    CalendarListFacts facts;
    bool hint;
  };
  // Meets every condition for the hint. Each later case breaks one of them; "no user" empties both
  // names, so they still match and just the check for an empty user can turn it down.
  const CalendarListFacts empty{"u1", 4, "u1", 0, 0};
  auto with = [&](auto change) {
    CalendarListFacts f = empty;
    change(f);
    return f;
  };
  for (const Case& k : {Case{"empty", empty, true},
                        Case{"own calendar", with([](auto& f) { f.own_calendars = 1; }), false},
                        Case{"shared calendar", with([](auto& f) { f.shared_calendars = 1; }), false},
                        Case{"other user's list", with([](auto& f) { f.list_account = "u2"; }), false},
                        Case{"not loaded", with([](auto& f) { f.list_account.reset(); }), false},
                        Case{"services not ready", with([](auto& f) { f.session_stage = 3; }), false},
                        Case{"no user", with([](auto& f) { f.session_user = f.list_account = ""; }), false}}) {
    SCOPED_TRACE(k.name);
    reset_no_calendars_hint();
    // Taken after the reset, because resetting a hint left true by the previous case raises the
    // mark itself.
    take_onboarding_hint_changed();
    refresh_no_calendars_hint(k.facts);
    EXPECT_EQ(no_calendars_hint(), k.hint);
    // The hint starts false here, so the mark is raised exactly when the case turns it true. The
    // second refresh with the same facts must then stay quiet.
    EXPECT_EQ(take_onboarding_hint_changed(), k.hint);
    refresh_no_calendars_hint(k.facts);
    EXPECT_FALSE(take_onboarding_hint_changed());
  }
}

}  // namespace
}  // namespace qim_app_shared::event_onboarding
