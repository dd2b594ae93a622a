#include "testing/fake_calendar/fake_calendar_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/fake_calendar/fake_row_columns.h"
#include "testing/fake_services/tests/curl_post.h"

namespace tavik::testing {
namespace {

using Posted = CurlReply;

Posted post(const FakeCalendarService& service, const FakeEnvelope& request) {
  return tavik::testing::post(service.base_url() + "/api/horlane/" + request.req, request.to_json(), 10000);
}

FakeEnvelope request(std::string op, FakeTexts p3 = {}) {
  FakeEnvelope e;
  e.req = std::move(op);
  e.p1 = "u1";
  e.p2 = "tok";
  e.p3 = std::move(p3);
  return e;
}

FakeEnvelope reply_of(const Posted& posted) {
  auto e = FakeEnvelope::from_json(posted.body);
  EXPECT_TRUE(e) << posted.body;
  return e.value_or(FakeEnvelope{});
}

TEST(FakeCalendarService, ListsCalendarsInPagesAndRefusesUnknownSessions) {
  FakeCalendarService service;
  service.sign_in("u1", "tok");
  for (int i = 0; i < 3; ++i) service.add_calendar("u1", {"c" + std::to_string(i)});

  const FakeEnvelope page = reply_of(post(service, request("HAPI_ListCalendars", {"1", "200"})));
  EXPECT_EQ(page.p1, "Success");
  EXPECT_EQ(page.p3, (FakeTexts{"3", "1", "200"}));
  EXPECT_EQ(page.p4, (FakeRows{{"c1"}, {"c2"}}));

  FakeEnvelope stranger = request("HAPI_ListCalendars", {"0", "200"});
  stranger.p2 = "stale";
  const Posted refused = post(service, stranger);
  EXPECT_EQ(refused.status, 401);
  EXPECT_EQ(reply_of(refused).p2, "200003");
  EXPECT_EQ(service.requests("HAPI_ListCalendars").size(), 2u);
}

TEST(FakeCalendarService, WindowTokensBelongToOneCalendar) {
  FakeCalendarService service;
  service.sign_in("u1", "tok");
  auto load = [&](const std::string& a_token, const std::string& b_token) {
    FakeEnvelope windows = request("HAPI_LoadHorlaneEventWindows", {"u1", "120", "12"});
    windows.p4 = {{"a", "0", "1000", a_token}, {"b", "0", "1000", b_token}};
    return reply_of(post(service, windows));
  };
  load("", "");
  EXPECT_EQ(service.windows_sent(), 2u);
  const std::string a = service.window_token("a", 0, 1000);
  const std::string b = service.window_token("b", 0, 1000);
  ASSERT_NE(a, b);

  const FakeEnvelope crossed = load(b, a);  // each calendar sent the other's token
  EXPECT_EQ(service.windows_sent(), 2u);
  ASSERT_EQ(crossed.p4.size(), 2u);
  EXPECT_EQ(crossed.p4[0].at(5), "invalid_token");
  EXPECT_EQ(crossed.p4[1].at(5), "invalid_token");
  EXPECT_TRUE(crossed.p6.empty());

  const FakeEnvelope own = load(a, b);
  EXPECT_EQ(own.p4[0].at(5), "reuse");
  EXPECT_EQ(own.p4[1].at(5), "reuse");
  EXPECT_EQ(service.windows_sent(), 2u);
}

TEST(FakeCalendarService, AppliesAMutationOncePerRequestIdEvenWhenTheConnectionDrops) {
  FakeCalendarService service;
  service.sign_in("u1", "tok");
  FakeTexts fields(15);
  fields[0] = "cal";
  fields[1] = "Lunch";
  fields[14] = "req-1";

  service.apply_then_drop_next("HAPI_CreateEvent");
  const Posted dropped = post(service, request("HAPI_CreateEvent", fields));
  EXPECT_NE(dropped.code, CURLE_OK);
  EXPECT_EQ(service.events().size(), 1u);

  const FakeEnvelope retry = reply_of(post(service, request("HAPI_CreateEvent", fields)));
  ASSERT_EQ(retry.p3.size(), 36u);
  EXPECT_EQ(retry.p3[event_column::calendar_id], "cal");
  EXPECT_EQ(retry.p3[event_column::title], "Lunch");
  EXPECT_EQ(service.events().size(), 1u);
  EXPECT_EQ(service.applied_mutations(), 1u);

  fields[14] = "req-2";
  reply_of(post(service, request("HAPI_CreateEvent", fields)));
  EXPECT_EQ(service.events().size(), 2u);
}

// A weekly series (version 7) with two occurrences, the second already an
// exception at version 3.
void add_series(FakeCalendarService& service) {
  auto row = [](std::string id, std::string kind, std::string key, std::string version) {
    FakeTexts r(36);
    r[event_column::id] = std::move(id);
    r[event_column::calendar_id] = "cal";
    r[event_column::kind] = std::move(kind);
    r[event_column::series_id] = key.empty() ? "" : "s1";
    r[event_column::occurrence_key] = std::move(key);
    r[event_column::version] = std::move(version);
    return r;
  };
  service.add_event(row("s1", "recurrence_master", "", "7"));
  service.add_event(row("o1", "recurrence_clone", "2025-06-02T09:00:00", "1"));
  service.add_event(row("o2", "recurrence_exception", "2025-06-09T09:00:00", "3"));
}

TEST(FakeCalendarService, SeriesWritesAreCheckedAgainstTheVersionTheCallerSaw) {
  struct Case {
    const char* op;
    const char* key;
    const char* revision;  // text 3 for the series, text 14 for an exception
    const char* code;      // empty: applied
  };
  const Case cases[] = {
      {"HAPI_SplitRecurringSeries", "2025-06-09T09:00:00", "7", ""},
      {"HAPI_SplitRecurringSeries", "2025-06-09T09:00:00", "6", "409001"},
      {"HAPI_SplitRecurringSeries", "2025-06-09T09:00:00", "", "409001"},
      {"HAPI_DeleteRecurringFollowing", "2025-06-09T09:00:00", "7", ""},
      {"HAPI_DeleteRecurringFollowing", "2025-06-09T09:00:00", "8", "409001"},
      {"HAPI_CreateRecurrenceException", "2025-06-02T09:00:00", "", ""},
      {"HAPI_CreateRecurrenceException", "2025-06-02T09:00:00", "1", "409001"},
      {"HAPI_CreateRecurrenceException", "2025-06-09T09:00:00", "3", ""},
      {"HAPI_CreateRecurrenceException", "2025-06-09T09:00:00", "", "409001"},
      {"HAPI_CreateRecurrenceException", "2025-06-09T09:00:00", "2", "409001"},
  };
  int n = 0;
  for (const Case& c : cases) {
    FakeCalendarService service;
    service.sign_in("u1", "tok");
    add_series(service);
    const bool exception = std::string(c.op) == "HAPI_CreateRecurrenceException";
    FakeTexts p3(exception ? 17 : (std::string(c.op) == "HAPI_SplitRecurringSeries" ? 20 : 5));
    p3[0] = "cal";
    p3[1] = "s1";
    p3[2] = c.key;
    p3[exception ? 14 : 3] = c.revision;
    p3[4] = "req-" + std::to_string(++n);
    if (exception) p3[3] = "1";
    const auto before = service.events();
    const FakeEnvelope reply = reply_of(post(service, request(c.op, p3)));
    const std::string what = std::string(c.op) + " " + c.key + " @" + c.revision;
    if (*c.code) {
      EXPECT_EQ(reply.p1, "Fail") << what;
      EXPECT_EQ(reply.p2, c.code) << what;
      EXPECT_EQ(service.events(), before) << what;
      continue;
    }
    ASSERT_EQ(reply.p1, "Success") << what;
    const auto after = service.events();
    if (exception) {
      // One exception per occurrence, its version raised on every write.
      int exceptions = 0;
      for (const auto& [id, row] : after)
        exceptions += row[event_column::kind] == "recurrence_exception" && row[event_column::occurrence_key] == c.key;
      EXPECT_EQ(exceptions, 1) << what;
      EXPECT_EQ(reply.p3.at(event_column::status), "cancelled") << what;
      EXPECT_EQ(reply.p3.at(event_column::version), std::string(c.revision).empty() ? "1" : "4") << what;
    } else {
      EXPECT_EQ(after.at("s1")[event_column::version], "8") << what;
      EXPECT_EQ(reply.p3.at(event_column::id), "s1") << what;
      EXPECT_EQ(reply.p3.at(event_column::version), "8") << what;
      EXPECT_TRUE(after.count("o1")) << what;   // before the cut
      EXPECT_FALSE(after.count("o2")) << what;  // from the cut on
    }
  }
}

// A calendar seen as free/busy only answers its events' times, no more:
// each event that holds its time is one busy interval of its calendar, and
// a calendar the caller does not list answers nothing.
TEST(FakeCalendarService, FreeBusyQueriesAnswerTheEventsOfTheAskedCalendars) {
  FakeCalendarService service;
  service.sign_in("u1", "tok");
  struct Case {
    std::string id, calendar, start, end, transparency, status;
    bool busy;
  };
  const std::vector<Case> cases = {
      {"in", "fb", "1000", "2000", "opaque", "confirmed", true},
      {"edge", "fb", "500", "1500", "", "confirmed", true},
      {"free", "fb", "1000", "2000", "transparent", "confirmed", false},
      {"cancelled", "fb", "1000", "2000", "opaque", "cancelled", false},
      {"after", "fb", "9000", "9500", "opaque", "confirmed", false},
      {"not-asked", "mine", "1000", "2000", "opaque", "confirmed", false},
      {"not-theirs", "stranger", "1000", "2000", "opaque", "confirmed", false},
  };
  service.add_calendar("u1", {"mine"});
  service.add_shared_calendar("u1", {"fb"});
  FakeRows expected;
  for (const Case& c : cases) {
    FakeTexts row(36);
    row[event_column::id] = c.id;
    row[event_column::calendar_id] = c.calendar;
    row[event_column::kind] = "single";
    row[event_column::title] = "Secret " + c.id;
    row[event_column::start] = c.start;
    row[event_column::end] = c.end;
    row[event_column::transparency] = c.transparency;
    row[event_column::status] = c.status;
    service.add_event(row);
    if (c.busy) expected.push_back({"", "", c.calendar, "", c.start, c.end});
  }
  FakeEnvelope query = request("HAPI_FreeBusyQuery", {"800", "5000"});
  query.p4 = {{"calendar", "fb"}, {"calendar", "stranger"}};
  FakeRows answered = reply_of(post(service, query)).p4;
  std::sort(answered.begin(), answered.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(answered, expected);
}

TEST(FakeCalendarService, QueuedRepliesAndScriptsComeBeforeTheModel) {
  FakeCalendarService service;
  service.sign_in("u1", "tok");
  service.queue_reply("HAPI_GetWorkingTimeZone", FakeEnvelope::failure("HAPI_GetWorkingTimeZone", "500001"), 500);
  service.script("HAPI_FreeBusyQuery", [](const FakeEnvelope& r) {
    return HttpReply::json(FakeEnvelope::success(r.req, {r.p3.empty() ? "" : r.p3[0]}).to_json());
  });
  service.set_working_zone("u1", {"Europe/Paris", "1"});

  const Posted first = post(service, request("HAPI_GetWorkingTimeZone"));
  EXPECT_EQ(first.status, 500);
  EXPECT_EQ(reply_of(first).p2, "500001");
  EXPECT_EQ(reply_of(post(service, request("HAPI_GetWorkingTimeZone"))).p3,
            (FakeTexts{"Europe/Paris", "1"}));
  EXPECT_EQ(reply_of(post(service, request("HAPI_FreeBusyQuery", {"42"}))).p3, (FakeTexts{"42"}));
  EXPECT_EQ(post(service, request("HAPI_DeleteCalendar")).status, 500);
}

}  // namespace
}  // namespace tavik::testing
