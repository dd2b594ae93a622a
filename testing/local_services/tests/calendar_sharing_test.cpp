// Sharing between the two demo accounts through the local services: a
// calendar the owner shares is listed, synced and served to the grantee, the
// owner's own shared list survives its syncs, and event changes reach the
// sockets of everyone who sees the calendar, and a search answers only
// events the asker sees.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "testing/fake_calendar/fake_row_columns.h"
#include "testing/local_services/calendar_change_pushes.h"
#include "testing/local_services/local_services.h"
#include "testing/local_services/tests/envelope_post.h"
#include "testing/local_services/tests/realtime_socket.h"
#include "testing/local_services/tests/two_demo_accounts.h"

namespace tavik::testing {
namespace {

using Json = nlohmann::json;

const char* const kFamily = "5d3c1a52-8e0b-4f6a-9c21-3b7e4d9a0003";
const char* const kWork = "5d3c1a52-8e0b-4f6a-9c21-3b7e4d9a0002";
const char* const kRobinsTeam = "5d3c1a52-8e0b-4f6a-9c21-3b7e4d9a0004";

class CalendarSharingTest : public TwoDemoAccounts {
 protected:
  CalendarSharingTest() : TwoDemoAccounts("calendar-sharing") {}
  void SetUp() override { start_services(); }

  EnvelopeReply share(const std::string& calendar, const std::string& with, const std::string& change_id) {
    return call(dana, "HAPI_BatchApplyCalendarAccess", {calendar, change_id}, {{"grant", "user", with, "", "reader"}});
  }

  EnvelopeReply create_event(const std::string& user, const std::string& calendar, const std::string& title,
                             const std::string& request_id, const std::string& origin) {
    FakeTexts p3(24);
    p3[0] = calendar;
    p3[1] = title;
    p3[4] = "1767250800000";
    p3[5] = "1767254400000";
    p3[6] = "0";
    p3[14] = request_id;
    p3[21] = origin;
    return call(user, "HAPI_CreateEvent", p3);
  }

  static std::set<std::string> ids(const FakeRows& rows) {
    std::set<std::string> out;
    for (const auto& r : rows) out.insert(r.at(calendar_column::id));
    return out;
  }

};

TEST_F(CalendarSharingTest, ASearchAnswersTheAskersOwnAndSharedEventsAndNoOneElses) {
  ASSERT_EQ(create_event(dana, kWork, "Quokka planning", "search-1", "desktop").envelope.p1, "Success");
  ASSERT_EQ(create_event(robin, kRobinsTeam, "Quokka review", "search-2", "desktop").envelope.p1, "Success");
  const auto titles = [](const EnvelopeReply& reply) {
    std::set<std::string> out;
    for (const auto& row : reply.envelope.p4) out.insert(row.at(event_column::title));
    return out;
  };
  // Dana sees her own calendars and Robin's team, which he shares with her.
  EXPECT_EQ(titles(call(dana, "HAPI_SearchEventsAuto", {"quokka", "ndl", "10"})),
            (std::set<std::string>{"Quokka planning", "Quokka review"}));
  // Robin sees none of Dana's calendars: she shares none with him.
  EXPECT_EQ(titles(call(robin, "HAPI_SearchEventsAuto", {"QUOKKA", "ndl", "10"})),
            (std::set<std::string>{"Quokka review"}));
  // A session the service never issued is refused.
  const EnvelopeReply stranger = calendar_call(services->base_url(), "HAPI_SearchEventsAuto", dana, "made-up-token",
                                               {"quokka", "ndl", "10"});
  EXPECT_EQ(stranger.status, 401);
  EXPECT_TRUE(stranger.envelope.p4.empty());
}

TEST_F(CalendarSharingTest, AnOwnCalendarSharedWithTheOtherAccountIsListedSyncedAndServedToIt) {
  const EnvelopeReply shared = share(kFamily, robin, "change-1");
  ASSERT_EQ(shared.envelope.p1, "Success") << shared.envelope.to_json();

  const EnvelopeReply listed = call(robin, "HAPI_ListSharedCalendars", {"0", "200"});
  ASSERT_EQ(ids(listed.envelope.p4), (std::set<std::string>{kFamily}));
  const FakeTexts& row = listed.envelope.p4.front();
  EXPECT_EQ(row.at(calendar_column::role), "reader");
  EXPECT_EQ(row.at(calendar_column::owner), dana);
  EXPECT_EQ(row.at(calendar_column::primary), "0");
  EXPECT_EQ(row.at(calendar_column::sharing_flag), "1");

  // Robin's sync lists his own and the shared calendar, never Dana's others.
  const EnvelopeReply synced = call(robin, "HAPI_SyncHorlane", {"v4:0", "300", "1"}, {{kRobinsTeam}});
  ASSERT_EQ(synced.envelope.p5.size(), 2u) << synced.envelope.to_json();
  EXPECT_EQ(ids(synced.envelope.p5[1]), (std::set<std::string>{kRobinsTeam, kFamily}));
  for (const auto& change : synced.envelope.p4) {
    EXPECT_TRUE(change.at(2).empty() || change.at(2) == kFamily || change.at(2) == kRobinsTeam) << change.at(2);
  }

  // The family's events come to Robin's window loads.
  const auto& family_events = services->calendar->events();
  const auto first = std::find_if(family_events.begin(), family_events.end(),
                                  [](const auto& e) { return e.second.at(event_column::calendar_id) == kFamily; });
  ASSERT_NE(first, family_events.end());
  const std::string start = first->second.at(event_column::start);
  const EnvelopeReply window =
      call(robin, "HAPI_LoadHorlaneEventWindows", {"", "120"}, {{kFamily, start, std::to_string(std::stoll(start) + 1)}});
  ASSERT_EQ(window.envelope.p6.size(), 1u) << window.envelope.to_json();
  EXPECT_FALSE(window.envelope.p6[0].p4.empty());

  // Taken back: gone from his list, and his next sync says so.
  ASSERT_EQ(call(dana, "HAPI_BatchApplyCalendarAccess", {kFamily, "change-2"}, {{"revoke", "user", robin, ""}})
                .envelope.p1,
            "Success");
  EXPECT_TRUE(call(robin, "HAPI_ListSharedCalendars", {"0", "200"}).envelope.p4.empty());
  const EnvelopeReply after = call(robin, "HAPI_SyncHorlane", {synced.envelope.p3.at(1), "300", "1"}, {{kRobinsTeam}});
  ASSERT_FALSE(after.envelope.p4.empty());
  EXPECT_EQ(after.envelope.p4.back().at(2), kFamily);
  EXPECT_EQ(after.envelope.p4.back().at(4), "calendar_delete");
}

TEST_F(CalendarSharingTest, TheCalendarSharedWithTheDemoStaysInEverySyncOfItsCalendars) {
  const EnvelopeReply synced = call(dana, "HAPI_SyncHorlane", {"v4:0", "300", "1"});
  ASSERT_EQ(synced.envelope.p5.size(), 2u) << synced.envelope.to_json();
  const auto listed = ids(synced.envelope.p5[1]);
  EXPECT_TRUE(listed.count(kRobinsTeam));
  EXPECT_TRUE(listed.count(kFamily));
  // Both accounts set a working zone; Dana's sync tells only of hers.
  EXPECT_EQ(std::count_if(synced.envelope.p4.begin(), synced.envelope.p4.end(),
                          [](const FakeTexts& change) { return change.at(3) == "working_timezone"; }),
            1);
}

TEST_F(CalendarSharingTest, AnEventChangeReachesTheSocketsOfEveryoneWhoSeesItsCalendar) {
  ASSERT_EQ(share(kFamily, robin, "change-1").envelope.p1, "Success");
  RealtimeSocket dana_socket(services->notification_url(), dana);
  RealtimeSocket robin_socket(services->notification_url(), robin);
  ASSERT_TRUE(services->notifications->wait_for_opens(2, std::chrono::seconds(20)));
  // Each socket has its answer before the changes: the handshake frames come first.
  ASSERT_TRUE(dana_socket.next());
  ASSERT_TRUE(robin_socket.next());

  // Dana's work calendar is hers alone; the family one reaches Robin too.
  ASSERT_EQ(create_event(dana, kWork, "Budget", "req-1", "dana-window").envelope.p1, "Success");
  const EnvelopeReply made = create_event(dana, kFamily, "Picnic", "req-2", "dana-window");
  ASSERT_EQ(made.envelope.p1, "Success");
  // A repeated request applies nothing and announces nothing.
  ASSERT_EQ(create_event(dana, kFamily, "Picnic", "req-2", "dana-window").envelope.p1, "Success");
  ASSERT_EQ(create_event(robin, kRobinsTeam, "Retro", "req-3", "").envelope.p1, "Success");

  const auto robin_first = robin_socket.next_event();
  ASSERT_TRUE(robin_first);
  EXPECT_EQ((*robin_first)["apiCode"], "HAPI_CreateEvent");
  EXPECT_EQ((*robin_first)["actorUserId"], dana);
  const Json& payload = (*robin_first)["payload"];
  EXPECT_EQ(payload["calendarId"], kFamily);
  EXPECT_EQ(payload["eventId"], made.envelope.p3.at(event_column::id));
  EXPECT_EQ(payload["originClientUuid"], "dana-window");
  ASSERT_EQ(payload["changes"].size(), 1u);
  EXPECT_FALSE(payload["changes"][0]["changeUuid"].get<std::string>().empty());
  const auto robin_second = robin_socket.next_event();
  ASSERT_TRUE(robin_second);
  EXPECT_EQ((*robin_second)["payload"]["calendarId"], kRobinsTeam);
  EXPECT_FALSE((*robin_second)["payload"].contains("originClientUuid"));

  // Dana sees her own changes (her other windows need them) and Robin's on
  // the team calendar he shares with her, one each.
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    const auto event = dana_socket.next_event();
    ASSERT_TRUE(event) << i;
    seen.push_back((*event)["payload"]["calendarId"]);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{kWork, kFamily, kRobinsTeam}));
  EXPECT_NE((*robin_first)["eventId"], (*robin_second)["eventId"]);
}

// Robin imports two events into the team calendar he shares with Dana: as
// the import ends, both accounts' sockets hear of it as a sync signal of
// that calendar, whose sync then reports the calendar changed, and it
// leaves no notification.
TEST_F(CalendarSharingTest, AnImportedBatchReachesTheSocketsOfEveryoneWhoSeesItsCalendar) {
  RealtimeSocket dana_socket(services->notification_url(), dana);
  RealtimeSocket robin_socket(services->notification_url(), robin);
  ASSERT_TRUE(services->notifications->wait_for_opens(2, std::chrono::seconds(20)));
  ASSERT_TRUE(dana_socket.next());
  ASSERT_TRUE(robin_socket.next());
  const std::size_t notices_before = services->notifications->items().size();
  const std::string synced_before = call(dana, "HAPI_SyncHorlane", {"v4:0", "300", "1"}).envelope.p3.at(1);

  const EnvelopeReply begun =
      call(robin, "HAPI_BeginCalendarImport",
           {"begin-1", "android", "canonical_events_v1", "", "existing", kRobinsTeam, "", "", "week.ics", "Europe/Berlin"});
  ASSERT_EQ(begun.envelope.p1, "Success") << begun.envelope.to_json();
  const std::string import_id = begun.envelope.p3.at(0);
  FakeRows documents;
  for (int i = 0; i < 2; ++i) {
    const long long start = 1767250800000LL + i * 86400000LL;
    documents.push_back({Json{{"source_id", "imported-" + std::to_string(i)},
                              {"kind", "single"},
                              {"status", "confirmed"},
                              {"title", "Imported lunch " + std::to_string(i)},
                              {"start", {{"kind", "instant"}, {"epoch_ms", start}}},
                              {"end", {{"kind", "instant"}, {"epoch_ms", start + 3600000}}}}
                             .dump()});
  }
  const EnvelopeReply batch = call(robin, "HAPI_ImportCalendarBatch", {import_id, "0", "batch-1"}, documents);
  ASSERT_EQ(batch.envelope.p1, "Success") << batch.envelope.to_json();
  // A repeated batch applies nothing, and a finish repeated announces nothing more.
  ASSERT_EQ(call(robin, "HAPI_ImportCalendarBatch", {import_id, "0", "batch-1"}, documents).envelope.p1, "Success");
  ASSERT_EQ(call(robin, "HAPI_FinishCalendarImport", {import_id, "finish-1"}).envelope.p1, "Success");
  ASSERT_EQ(call(robin, "HAPI_FinishCalendarImport", {import_id, "finish-1"}).envelope.p1, "Success");
  ASSERT_EQ(create_event(robin, kRobinsTeam, "After the import", "req-1", "").envelope.p1, "Success");

  std::string change_ids;
  for (auto* socket : {&dana_socket, &robin_socket}) {
    const auto event = socket->next_event();
    ASSERT_TRUE(event);
    EXPECT_EQ((*event)["apiCode"], "HAPI_HorlaneSyncDirty");
    EXPECT_EQ((*event)["actorUserId"], robin);
    const Json& payload = (*event)["payload"];
    EXPECT_EQ(payload["calendarId"], kRobinsTeam);
    ASSERT_EQ(payload["changes"].size(), 1u);
    EXPECT_FALSE(payload["changes"][0]["changeUuid"].get<std::string>().empty());
    EXPECT_FALSE(payload["syncToken"].get<std::string>().empty());
    const auto next = socket->next_event();
    ASSERT_TRUE(next);
    EXPECT_EQ((*next)["apiCode"], "HAPI_CreateEvent") << "the import was announced again";
  }
  // The create tells Dana; the import, none.
  EXPECT_EQ(services->notifications->items().size(), notices_before + 1);
  // What the signal asks for: Dana's sync after it names the calendar.
  const EnvelopeReply synced = call(dana, "HAPI_SyncHorlane", {synced_before, "300", "1"});
  EXPECT_TRUE(std::any_of(synced.envelope.p4.begin(), synced.envelope.p4.end(),
                          [](const FakeTexts& change) { return change.at(2) == kRobinsTeam; }))
      << synced.envelope.to_json();
}

// An import of a calendar file of 1,000 events, 20 batches of 50 sent one
// after another: the readers hear of it once, as it ends, not of every
// batch, which would keep their windows syncing the calendar for as long as
// it runs, the importing window's syncs holding its batches back.
TEST_F(CalendarSharingTest, AnImportOfManyBatchesIsAnnouncedOnceAsItEnds) {
  RealtimeSocket dana_socket(services->notification_url(), dana);
  ASSERT_TRUE(services->notifications->wait_for_opens(1, std::chrono::seconds(20)));
  ASSERT_TRUE(dana_socket.next());
  const EnvelopeReply begun =
      call(robin, "HAPI_BeginCalendarImport",
           {"begin-2", "android", "canonical_events_v1", "", "existing", kRobinsTeam, "", "", "year.ics", "Europe/Berlin"});
  ASSERT_EQ(begun.envelope.p1, "Success") << begun.envelope.to_json();
  const std::string import_id = begun.envelope.p3.at(0);
  for (int b = 0; b < 20; ++b) {
    FakeRows documents;
    for (int i = 0; i < 50; ++i) {
      const int n = b * 50 + i;
      const long long start = 1767250800000LL + n * 3600000LL;
      documents.push_back({Json{{"source_id", "imported-" + std::to_string(n)},
                                {"kind", "single"},
                                {"title", "Imported " + std::to_string(n)},
                                {"start", {{"kind", "instant"}, {"epoch_ms", start}}},
                                {"end", {{"kind", "instant"}, {"epoch_ms", start + 1800000}}}}
                               .dump()});
    }
    const EnvelopeReply batch =
        call(robin, "HAPI_ImportCalendarBatch", {import_id, std::to_string(b), "batch-" + std::to_string(b)}, documents);
    ASSERT_EQ(batch.envelope.p1, "Success") << batch.envelope.to_json();
  }
  ASSERT_EQ(call(robin, "HAPI_FinishCalendarImport", {import_id, "finish-2"}).envelope.p1, "Success");
  ASSERT_EQ(create_event(robin, kRobinsTeam, "After the import", "req-1", "").envelope.p1, "Success");

  // Up to the create that follows: the finish's alone.
  std::vector<std::string> tokens;
  for (;;) {
    const auto event = dana_socket.next_event();
    ASSERT_TRUE(event);
    if ((*event)["apiCode"] == "HAPI_CreateEvent") break;
    EXPECT_EQ((*event)["apiCode"], "HAPI_HorlaneSyncDirty");
    tokens.push_back((*event)["payload"]["syncToken"].get<std::string>());
  }
  ASSERT_EQ(tokens.size(), 1u) << "the import's batches were announced one by one";
  // The last names the sync position after the import's last events: only
  // the create follows it.
  const EnvelopeReply synced = call(dana, "HAPI_SyncHorlane", {tokens.back(), "300", "1"});
  EXPECT_EQ(synced.envelope.p4.size(), 1u)
      << "the last announcement came before the import's last events: " << synced.envelope.to_json();
}

TEST_F(CalendarSharingTest, AnotherAccountsChangeOfASharedEventLeavesANotificationNamingItsEventTimeAndAuthor) {
  ASSERT_EQ(share(kFamily, robin, "change-1").envelope.p1, "Success");
  const auto notices = [&](const std::string& user) {
    std::vector<FakeNotification> out;
    for (auto& n : services->notifications->items()) {
      if (n.user == user) out.push_back(std::move(n));
    }
    return out;
  };
  const auto before_dana = notices(dana).size();
  const auto before_robin = notices(robin).size();  // the share's own

  // Robin's event on the team calendar he shares with Dana: Dana is told,
  // Robin, its author, is not; Dana's own change on her work calendar tells
  // no one.
  const EnvelopeReply made = create_event(robin, kRobinsTeam, "Retro", "req-1", "");
  ASSERT_EQ(made.envelope.p1, "Success");
  ASSERT_EQ(create_event(dana, kWork, "Budget", "req-2", "").envelope.p1, "Success");
  EXPECT_EQ(notices(robin).size(), before_robin);
  const auto to_dana = notices(dana);
  ASSERT_EQ(to_dana.size(), before_dana + 1);
  const FakeNotification& notice = to_dana.back();
  EXPECT_EQ(notice.api_code, "HAPI_CreateEvent");
  EXPECT_EQ(notice.actor_user_id, robin);
  EXPECT_FALSE(notice.is_read);
  EXPECT_GT(notice.occurred_at_ms, 0);
  // The keys the notifications page reads for its rows.
  const Json payload = Json::parse(notice.payload_json);
  EXPECT_EQ(payload["calendarUuid"], kRobinsTeam);
  EXPECT_EQ(payload["calendarName"], "Team");
  EXPECT_EQ(payload["title"], "Retro");
  EXPECT_EQ(payload["startAtMs"], 1767250800000);
  EXPECT_EQ(payload["endAtMs"], 1767254400000);
  EXPECT_EQ(payload["actor"], Json::array({robin, "Robin Vale"}));

  // Dana's change of the family calendar she shares tells Robin.
  ASSERT_EQ(create_event(dana, kFamily, "Picnic", "req-3", "").envelope.p1, "Success");
  const auto to_robin = notices(robin);
  ASSERT_EQ(to_robin.size(), before_robin + 1);
  EXPECT_EQ(Json::parse(to_robin.back().payload_json)["title"], "Picnic");
  EXPECT_EQ(to_robin.back().actor_user_id, dana);
}

}  // namespace
}  // namespace tavik::testing
