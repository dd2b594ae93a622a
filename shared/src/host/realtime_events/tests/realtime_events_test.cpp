/*
 * Checks the payload readers directly and the batch through frames encoded and decoded as the
 * connection would deliver them. The batch tests share a fixture that signs in one account and
 * keeps one set of cells per test, so calling apply twice stands for two batches on the same
 * connection. Expectations are read from the cells, the calendar counter and the client state. The
 * hand-off to the dialog and the own profile's media pushes are covered the same way.
 */
#include <gtest/gtest.h>

#include "core/horlane/client.h"
#include "core/horlane/origin_client.h"
#include "core/horlane/reminder_definitions/reminder_sets.h"
#include "core/kdCore/signed_in_session.h"
#include "host/realtime_events/realtime_batch.h"
#include "host/realtime_events/reminder_hand_off.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/client_fixtures/wire_frame.h"

namespace qim_app_shared::host::realtime_events {
namespace {

using Json = nlohmann::json;

// A realtime event as the connection delivers it.
tavik::testing::FakeEnvelope event_frame(const Json& event) { return {.req = "ZUNAPI_Event", .p3 = {event.dump()}}; }

// Dereferences the result unchecked, so it is only for events that decode.
core::kd_core::RealtimeEvent decoded(const Json& event) {
  return *core::kd_core::decode_realtime_event(tavik::testing::wire_frame(event_frame(event)));
}

// The frames as the connection hands them to the host, for the account `own_user`.
std::vector<core::kd_core::PushedEvent> pushed(const std::vector<tavik::testing::FakeEnvelope>& frames,
                                               const std::string& own_user) {
  std::vector<core::kd_core::PushedEvent> events;
  for (const auto& frame : frames) {
    // Frames that do not decode to a push for this account are left out, so the result can be
    // shorter than the input.
    if (auto event = core::kd_core::decode_pushed_event(tavik::testing::wire_frame(frame), own_user))
      events.push_back(std::move(*event));
  }
  return events;
}

TEST(SeenKeys, TheOldestKeyIsForgottenBeyondTheCapacity) {
  SeenKeySet seen;
  // This inserts 513 keys, k0 to k512, one more than the capacity, so the last insert pushes out
  // k0.
  for (int i = 0; i <= 512; ++i) EXPECT_TRUE(seen.insert("k" + std::to_string(i)));
  EXPECT_EQ(seen.size(), 512u);
  EXPECT_FALSE(seen.contains("k0"));
  EXPECT_FALSE(seen.insert("k512"));
  // A forgotten key counts as new again, which is the price of the bound.
  EXPECT_TRUE(seen.insert("k0"));
}

TEST(SeenKeys, SyncEventsAreNewWhileTheyCarrySomethingUnseen) {
  struct Step {
    const char* name;
    Json event;
    bool is_new;
  };
  // One uuid in each spelling, the second padded; it is recorded as "change:b", which the third
  // step relies on.
  const Json changes_ab = {{"changes", {{{"changeUuid", "a"}}, {{"change_uuid", " b "}}}}};
  const Step steps[] = {
      {"two new changes", {{"apiCode", "X"}, {"eventId", "e1"}, {"payload", changes_ab}}, true},
      {"same changes, new event id", {{"apiCode", "X"}, {"eventId", "e2"}, {"payload", changes_ab}}, false},
      {"one seen, one new", {{"apiCode", "X"}, {"payload", {{"changes", {{{"changeUuid", "b"}}, {{"changeUuid", "c"}}}}}}}, true},
      {"e2 was not recorded", {{"apiCode", "X"}, {"eventId", "e2"}}, true},
      {"blank uuids: the token decides", {{"apiCode", "X"}, {"payload", {{"changes", {{{"changeUuid", " "}}}}, {"syncToken", "t"}}}}, true},
      {"token seen", {{"apiCode", "X"}, {"eventId", "e9"}, {"payload", {{"sync_token", "t"}}}}, false},
      {"nothing at all", {{"apiCode", "X"}}, true},
      {"nothing at all again", {{"apiCode", "X"}}, true},
  };
  // All steps share this set and their order matters: e2 is new in the fourth step only because
  // the second one returned before recording it, and the token stored by the fifth makes the sixth
  // a repeat.
  SeenKeySet seen;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(realtime_event_is_new(seen, decoded(s.event)), s.is_new);
  }
}

TEST(SeenKeys, OwnEchoNeedsAStringOriginEqualToTheDevice) {
  struct Case {
    const char* name;
    Json payload;
    bool own;
  };
  // The padded origin matches because it is trimmed before the comparison; the device id is
  // compared as given.
  const Case cases[] = {
      {"camel", {{"originClientUuid", " dev-1 "}}, true},
      {"snake", {{"origin_client_uuid", "dev-1"}}, true},
      {"camel of number kind hides snake", {{"originClientUuid", 5}, {"origin_client_uuid", "dev-1"}}, false},
      {"other device", {{"originClientUuid", "dev-2"}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_own_change_event(decoded({{"apiCode", "X"}, {"payload", c.payload}}), "dev-1"), c.own);
  }
}

TEST(DueReminderReader, TypesAreStrict) {
  struct Case {
    const char* name;
    Json payload;
    std::optional<std::string> error;
  };
  // An unset error means the record must decode. The too-large start is the highest unsigned
  // 64-bit number, so it passes the type check and fails only on the range.
  const Case cases[] = {
      {"object", {{"eventUuid", "e"}, {"occurrenceStartAtMs", 5}, {"other", Json::array()}}, std::nullopt},
      {"start 1.5", {{"occurrenceStartAtMs", 1.5}}, "invalid type"},
      {"start as text", {{"occurrenceStartAtMs", "5"}}, "invalid type"},
      {"start too large", {{"occurrenceStartAtMs", 18446744073709551615ull}}, "invalid value"},
      {"null uuid", {{"eventUuid", nullptr}}, "invalid type"},
      {"three elements", Json::array({"e", "o", 7}), std::nullopt},
      {"five elements", Json::array({"e", "o", 7, "t", "x"}), "invalid length"},
      {"a number", 7, "invalid type"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = decode_reminder_due(c.payload);
    // Success becomes an empty optional, so one comparison covers both the outcome and the
    // message.
    EXPECT_EQ(r ? std::optional<std::string>() : r.error().message, c.error);
  }
  EXPECT_EQ(decode_reminder_due(Json::array({"e", "o", 7}))->event_title, "");
}

// Signs in user-1 with dev-1 as the session's device uuid and keeps the cells across apply calls.
// Each test gets new cells, but the calendar change counter belongs to the process and carries
// over.
class RealtimeBatch : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    sign_in("user-1");
    core::kd_core::client_state_lock()->session_json = R"({"auth_device_uuid":"dev-1"})";
  }
  // Applies the events as one batch with reminders on, bypassing the local settings and the owner
  // check of the host's own phase.
  void apply(std::vector<Json> events) {
    std::vector<tavik::testing::FakeEnvelope> frames;
    for (const auto& e : events) frames.push_back(event_frame(e));
    apply_realtime_batch(cells, pushed(frames, "user-1"), true);
  }
  // Takes the queue's mutex, which is not recursive, so a test must call this before it locks the
  // queue itself.
  std::vector<std::string> alert_keys() {
    std::vector<std::string> keys;
    std::lock_guard lock(cells.reminders.queue->mutex);
    for (const auto& a : cells.reminders.queue->alerts) keys.push_back(a.key);
    return keys;
  }
  // A well-formed reminder with two deliberate twists: the padded schedule uuid must come out as
  // "s1" in the key, and the empty eventTitle must fall back to "Dentist".
  static Json reminder(std::string recipient, std::string method, int revision) {
    return {{"apiCode", "HAPI_HorlaneReminderDue"},
            {"payload",
             {{"recipientUserUuid", recipient},
              {"deliveryMethod", method},
              {"localScheduleUuid", " s1 "},
              {"scheduleRevision", revision},
              {"eventUuid", "ev"},
              {"occurrenceStartAtMs", 1000},
              {"eventTitle", ""},
              {"title", "Dentist"}}}};
  }
  RealtimeHostCells cells;
};

TEST_F(RealtimeBatch, ACalendarChangeDeliveredTwiceAsksOneSync) {
  const Json change = {{"apiCode", "hapi_createevent"}, {"eventId", "z1"}, {"payload", {{"changes", {{{"changeUuid", "c1"}}}}}}};
  // The counter is process-wide, so only the difference from its value here means anything.
  const auto before = core::horlane::calendar_change_counter();
  apply({change, change});
  // The repeat arrives within the first batch and again in a second one. Only the first delivery
  // finds c1 unseen, so one sync and one count remain.
  apply({change});
  EXPECT_EQ(cells.calendar_sync_requests, 1u);
  EXPECT_EQ(core::horlane::calendar_change_counter(), before + 1);
  EXPECT_TRUE(cells.counts_stale->load());
}

TEST_F(RealtimeBatch, AnOwnEchoOnlyRefreshesNotifications) {
  const std::string own = core::horlane::origin_client_id();
  // An empty own id would switch the echo check off, and the rest of the test would prove nothing.
  ASSERT_FALSE(own.empty());
  const auto before = core::horlane::calendar_change_counter();
  // The event carries no change uuid, token or id, so it always counts as new; only the origin
  // check holds back the sync.
  apply({{{"apiCode", "HAPI_PatchEvent"}, {"payload", {{"originClientUuid", own}}}}});
  EXPECT_EQ(cells.calendar_sync_requests, 0u);
  EXPECT_EQ(core::horlane::calendar_change_counter(), before);
  EXPECT_TRUE(cells.notifications_refresh->load());
  EXPECT_TRUE(cells.counts_stale->load());
  // Access revoked by this client still reloads the calendars, uncounted.
  apply({{{"apiCode", "HAPI_CalendarAccessRevoked"}, {"payload", {{"originClientUuid", own}}}}});
  EXPECT_EQ(cells.calendar_sync_requests, 1u);
  EXPECT_EQ(core::horlane::calendar_change_counter(), before);
}

// Another window of the account on this device shares its device id, not
// this process's origin id: its change reloads the calendar as any other.
TEST_F(RealtimeBatch, AChangeFromAnotherProcessOfTheSameDeviceIsNoEcho) {
  // The premise of the test: if the two ids were equal, the change below would be an own echo.
  EXPECT_NE(core::horlane::origin_client_id(), "dev-1");
  const auto before = core::horlane::calendar_change_counter();
  apply({{{"apiCode", "HAPI_PatchEvent"}, {"eventId", "z2"}, {"payload", {{"originClientUuid", "dev-1"}}}}});
  EXPECT_EQ(cells.calendar_sync_requests, 1u);
  EXPECT_EQ(core::horlane::calendar_change_counter(), before + 1);
}

TEST_F(RealtimeBatch, DueRemindersQueueOncePerRevisionForThisUser) {
  // One reminder has the wrong recipient, the other the wrong delivery method. Neither may leave
  // its key behind, since the same schedule and revision must still queue below.
  apply({reminder("user-2", "notification", 3), reminder("user-1", "email", 3)});
  EXPECT_TRUE(alert_keys().empty());
  // Revision 3 comes twice and queues once; revision 4 makes a different key and queues as a
  // second alert.
  apply({reminder("user-1", "notification", 3), reminder("user-1", "notification", 3),
         reminder("user-1", "notification", 4)});
  EXPECT_EQ(alert_keys(), (std::vector<std::string>{"s1:3", "s1:4"}));
  std::lock_guard lock(cells.reminders.queue->mutex);
  // The title comes from the payload's title member, as eventTitle was empty.
  EXPECT_EQ(cells.reminders.queue->alerts.front().reminder.event_title, "Dentist");
}

// The user removed one event's only reminder on this device at version 5
// (the set raising it to 6) and changed another's at version 5, perhaps
// while the services were away: a due reminder they worked out before those
// sets and pushed meanwhile goes no further than the realtime phase; one
// worked out after a later change goes on to the dialog.
TEST_F(RealtimeBatch, DueRemindersOlderThanTheLastReminderSetHereGoNoFurther) {
  namespace rd = core::horlane::reminder_definitions;
  ASSERT_TRUE(rd::note_reminder_set("user-1", "removed", {5, false}).has_value());
  ASSERT_TRUE(rd::note_reminder_set("user-1", "changed", {5, true}).has_value());
  // For the removed reminder, revision 6 is still outdated and 7 is the first to go on. For the
  // changed one, 6 already goes on. No set was noted for the untouched event, so even revision 1
  // passes.
  const struct {
    const char* event;
    int revision;
    bool goes_on;
  } cases[] = {
      {"removed", 4, false}, {"removed", 5, false}, {"removed", 6, false}, {"removed", 7, true},
      {"changed", 5, false}, {"changed", 6, true},  {"untouched", 1, true},
  };
  std::vector<Json> events;
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    Json e = reminder("user-1", "notification", c.revision);
    // Each event needs its own schedule uuid: with a shared one, revision 5 of both events would
    // give the same key and the second would be dropped as seen before the outdated check ran.
    e["payload"]["localScheduleUuid"] = std::string("s-") + c.event;
    e["payload"]["eventUuid"] = c.event;
    // The outdated check looks up the occurrence uuid when there is one, so it has to equal the
    // name the set was noted under.
    e["payload"]["occurrenceUuid"] = c.event;
    events.push_back(std::move(e));
    if (c.goes_on) expected.push_back(std::string("s-") + c.event + ":" + std::to_string(c.revision));
  }
  apply(std::move(events));
  pages::reminder_due::ReminderDueState dialog;
  std::vector<std::string> moved;
  for (const auto& due : hand_off_due_reminders(cells.reminders, dialog, outdated_by_last_reminder_set)) {
    moved.push_back(due.key);
  }
  EXPECT_EQ(moved, expected);
  // Locked only after the hand-off, which takes the same mutex itself.
  std::lock_guard lock(dialog.mutex);
  EXPECT_EQ(dialog.queue.size(), expected.size());
}

TEST_F(RealtimeBatch, ContactEventTypesWaitInArrivalOrderOncePerEvent) {
  const auto event = [](const char* id, const char* type) {
    return nlohmann::json{{"apiCode", "hapi_relationships_projectionchanged"}, {"eventId", id},
                          {"payload", {{"eventType", type}}}};
  };
  // The second c1 is dropped by its event id, although it comes in the same batch as the first.
  apply({event("c1", " A "), event("c2", "b"), event("c1", " A ")});
  apply({event("c3", "")});
  // Types are passed on as they came: the padding stays, and an empty type still takes a place in
  // the list.
  EXPECT_EQ(cells.contact_event_types, (std::vector<std::string>{" A ", "b", ""}));
}

}  // namespace
}  // namespace qim_app_shared::host::realtime_events

namespace qim_app_shared::host::realtime_events {
namespace {

class ProfileMediaPushes : public tavik::testing::ClientServicesTest {};

TEST_F(ProfileMediaPushes, OnlyTheAccountsOwnChangesReachTheProfileAndTheSmallPictureKeepsItsShape) {
  sign_in("user-1", "token-1");
  // Puts the operation both in the event and in the envelope inside its payload. The event id
  // joins operation and actor, so the two picture edits do not share one.
  const auto push = [](const char* op, const char* actor, Json envelope) {
    envelope["req"] = op;
    envelope["p1"] = "Success";
    return event_frame({{"apiCode", op}, {"eventId", std::string(op) + actor}, {"actorUserId", actor},
                        {"payload", envelope}});
  };
  RealtimeHostCells cells;
  // Three pushes: a picture edit by another user, the same edit by the account itself, and the
  // account's small picture with padding around its address.
  apply_realtime_batch(cells,
                       pushed({push("SAPI_ProfilePicEdit", "someone-else", {{"p2", "https://m/p"}}),
                               push("SAPI_ProfilePicEdit", "user-1", {{"p2", "https://m/p"}}),
                               push("SAPI_ProfileSmallPicEdit", "user-1", {{"p2", " https://m/s "}, {"p3", {"tok"}}})},
                              "user-1"),
                       true);
  // Only the account's own picture edit lands here. The other user's edit is left out, and the
  // small picture goes to the session's reply instead.
  ASSERT_EQ(cells.profile_media_changes.size(), 1u);
  ASSERT_TRUE(cells.profile_media_changes[0].source);
  EXPECT_EQ(cells.profile_media_changes[0].source->url, "https://m/p");
  // The guard is a temporary, so the lock is released at the end of this line and the checks below
  // run without it.
  const auto answer = core::kd_core::client_state_lock()->profile_small_pic_reply;
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->req, "API_ProfileSmallPic");
  // The reply is arranged differently from the push: the pushed p3 text comes first and the pushed
  // p2 address last, trimmed.
  EXPECT_EQ(answer->p3, (std::vector<std::string>{"tok", "x-tavik-token", "https://m/s"}));
}

}  // namespace
}  // namespace qim_app_shared::host::realtime_events
