#include "testing/fake_calendar/fake_series_expansion.h"

#include <gtest/gtest.h>

#include "testing/fake_calendar/fake_calendar_imports.h"
#include "testing/fake_calendar/fake_calendar_series.h"
#include "testing/fake_calendar/fake_calendar_service.h"
#include "testing/fake_calendar/fake_row_columns.h"
#include "testing/fake_services/tests/curl_post.h"

namespace tavik::testing {
namespace {

TEST(FakeSeriesExpansion, RulesGiveTheirOccurrences) {
  struct Case {
    const char* rule;
    const char* first;
    std::size_t count;  // occurrences in all
    std::vector<std::string> starts;  // the first ones
  };
  const Case cases[] = {
      {"FREQ=WEEKLY;INTERVAL=1", "2027-01-04T09:00:00", 105,
       {"2027-01-04T09:00:00", "2027-01-11T09:00:00", "2027-01-18T09:00:00", "2027-01-25T09:00:00"}},
      {"FREQ=WEEKLY;BYDAY=MO;COUNT=20", "2027-01-04T09:00:00", 20, {"2027-01-04T09:00:00", "2027-01-11T09:00:00"}},
      // Days before the start in its first week are not occurrences.
      {"FREQ=WEEKLY;BYDAY=MO,WE;COUNT=4", "2027-01-06T08:30:00", 4,
       {"2027-01-06T08:30:00", "2027-01-11T08:30:00", "2027-01-13T08:30:00", "2027-01-18T08:30:00"}},
      {"FREQ=WEEKLY;INTERVAL=2;COUNT=3", "2027-01-04T09:00:00", 3,
       {"2027-01-04T09:00:00", "2027-01-18T09:00:00", "2027-02-01T09:00:00"}},
      // Months without the day have no occurrence.
      {"FREQ=MONTHLY;BYMONTHDAY=31;COUNT=3", "2027-01-31T18:00:00", 3,
       {"2027-01-31T18:00:00", "2027-03-31T18:00:00", "2027-05-31T18:00:00"}},
      {"FREQ=YEARLY;COUNT=2", "2028-02-29T00:00:00", 2, {"2028-02-29T00:00:00", "2032-02-29T00:00:00"}},
      // UNTIL is an instant: 09:00 in London in January is 09:00 UTC.
      {"FREQ=DAILY;UNTIL=20270103T090000Z", "2027-01-01T09:00:00", 3, {"2027-01-01T09:00:00"}},
      {"FREQ=DAILY;UNTIL=20270103T085959Z", "2027-01-01T09:00:00", 2, {"2027-01-01T09:00:00"}},
      {"RRULE:FREQ=DAILY;INTERVAL=2;COUNT=3", "2027-01-01T07:00:00", 3,
       {"2027-01-01T07:00:00", "2027-01-03T07:00:00", "2027-01-05T07:00:00"}},
      {"FREQ=HOURLY;COUNT=3", "2027-01-01T07:00:00", 0, {}},
      {"FREQ=DAILY", "not a time", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + " from " + c.first);
    const auto starts = occurrence_starts(c.rule, c.first, "Europe/London");
    EXPECT_EQ(starts.size(), c.count);
    for (std::size_t i = 0; i < c.starts.size() && i < starts.size(); ++i) EXPECT_EQ(starts[i], c.starts[i]) << i;
  }
}

// A series' later occurrence in zones whose clocks change: it keeps the
// wall-clock start the rule gives it where that time exists, a start the
// clocks skip moves forward by the gap, a repeated one takes the earlier
// instant, and every occurrence keeps the series' length.
TEST(FakeSeriesExpansion, AnOccurrenceAcrossAClockChangeKeepsItsStartAndItsLength) {
  struct Case {
    const char* zone;
    const char* first_start;  // the master's local start and end
    const char* first_end;
    const char* rule;
    const char* key;          // the occurrence looked at (its rule time)
    const char* local_start;  // what its clock shows
    const char* local_end;
    const char* utc_start;    // its start as UTC
  };
  const Case cases[] = {
      // Summer time: 09:00 in London is 08:00 UTC.
      {"Europe/London", "2027-03-22T09:00:00", "2027-03-22T10:00:00", "FREQ=WEEKLY;COUNT=2", "2027-03-29T09:00:00",
       "2027-03-29T09:00:00", "2027-03-29T10:00:00", "2027-03-29T08:00:00"},
      // Berlin skips 02:00-03:00 on 28 March 2027.
      {"Europe/Berlin", "2027-03-26T02:30:00", "2027-03-26T03:30:00", "FREQ=DAILY;COUNT=4", "2027-03-28T02:30:00",
       "2027-03-28T03:30:00", "2027-03-28T04:30:00", "2027-03-28T01:30:00"},
      // New York skips 02:00-03:00 on 14 March 2027.
      {"America/New_York", "2027-03-07T02:15:00", "2027-03-07T02:45:00", "FREQ=WEEKLY;COUNT=2", "2027-03-14T02:15:00",
       "2027-03-14T03:15:00", "2027-03-14T03:45:00", "2027-03-14T07:15:00"},
      // Lord Howe Island skips half an hour, 02:00-02:30, on 3 October 2027.
      {"Australia/Lord_Howe", "2027-10-02T02:10:00", "2027-10-02T03:10:00", "FREQ=DAILY;COUNT=2",
       "2027-10-03T02:10:00", "2027-10-03T02:40:00", "2027-10-03T03:40:00", "2027-10-02T15:40:00"},
      // Berlin shows 02:00-03:00 twice on 31 October 2027: the earlier one,
      // and an hour later it is 02:30 again.
      {"Europe/Berlin", "2027-10-30T02:30:00", "2027-10-30T03:30:00", "FREQ=DAILY;COUNT=2", "2027-10-31T02:30:00",
       "2027-10-31T02:30:00", "2027-10-31T02:30:00", "2027-10-31T00:30:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.key);
    FakeEventRows events;
    FakeTexts master(36);
    master[event_column::id] = "s";
    master[event_column::kind] = "recurrence_master";
    master[event_column::start] = std::to_string(*local_to_instant(c.first_start, c.zone));
    master[event_column::end] = std::to_string(*local_to_instant(c.first_end, c.zone));
    master[event_column::all_day] = "0";
    master[event_column::zone] = c.zone;
    master[event_column::local_start] = c.first_start;
    master[event_column::local_end] = c.first_end;
    master[event_column::repeat_rule] = c.rule;
    events["s"] = master;
    project_series(events, "s");
    const auto found = events.find(series_clone_id("s", c.key));
    ASSERT_NE(found, events.end());
    const FakeTexts& clone = found->second;
    EXPECT_EQ(clone[event_column::kind], "recurrence_clone");
    EXPECT_EQ(clone[event_column::series_id], "s");
    EXPECT_EQ(clone[event_column::occurrence_key], c.key);
    EXPECT_EQ(clone[event_column::repeat_rule], c.rule);
    EXPECT_EQ(clone[event_column::local_start], c.local_start);
    EXPECT_EQ(clone[event_column::local_end], c.local_end);
    EXPECT_EQ(clone[event_column::start], std::to_string(*local_to_instant(c.utc_start, "UTC")));
    EXPECT_EQ(std::stoll(clone[event_column::end]) - std::stoll(clone[event_column::start]),
              std::stoll(master[event_column::end]) - std::stoll(master[event_column::start]));
    // A timed occurrence is placed by its instants, not by dates.
    EXPECT_TRUE(clone[event_column::first_date].empty() && clone[event_column::end_date].empty());
  }
}

// The service as the client meets it: a weekly series made by a create
// answers every occurrence in a window, and each series write changes what
// the next window holds.
class FakeSeriesService : public ::testing::Test {
 protected:
  void SetUp() override { service.sign_in("u1", "tok"); }

  FakeEnvelope call(const std::string& op, FakeTexts p3) {
    FakeEnvelope e;
    e.req = op;
    e.p1 = "u1";
    e.p2 = "tok";
    e.p3 = std::move(p3);
    const auto posted = tavik::testing::post(service.base_url() + "/api/horlane/" + op, e.to_json(), 10000);
    auto reply = FakeEnvelope::from_json(posted.body);
    EXPECT_TRUE(reply) << posted.body;
    return reply.value_or(FakeEnvelope{});
  }

  // Starts (local texts) and titles of the January 2027 window's shown
  // occurrences, in time order.
  std::vector<std::pair<std::string, std::string>> january() {
    FakeEnvelope windows;
    windows.req = "HAPI_LoadHorlaneEventWindows";
    windows.p1 = "u1";
    windows.p2 = "tok";
    windows.p3 = {"u1", "500", "12"};
    const std::string from = std::to_string(*local_to_instant("2027-01-01T00:00:00", "UTC"));
    const std::string to = std::to_string(*local_to_instant("2027-02-01T00:00:00", "UTC"));
    windows.p4 = {{"cal", from, to, ""}};
    const auto posted = tavik::testing::post(service.base_url() + "/api/horlane/HAPI_LoadHorlaneEventWindows", windows.to_json(), 10000);
    const auto reply = FakeEnvelope::from_json(posted.body);
    std::vector<std::pair<std::string, std::string>> out;
    if (!reply || reply->p6.empty() || reply->p6[0].p5.empty()) return out;
    std::map<std::string, FakeTexts> templates;
    for (const auto& t : reply->p6[0].p5[0]) templates[t.at(0)] = t;
    for (const auto& instance : reply->p6[0].p4) {
      const FakeTexts& t = templates.at(instance.at(1));
      if (t.at(6) == "cancelled") continue;
      out.emplace_back(instance.at(0), t.at(8));
    }
    const auto events = service.events();
    for (auto& [id, title] : out) id = events.at(id)[event_column::local_start];  // the occurrence's local start
    std::sort(out.begin(), out.end());
    return out;
  }

  std::string create_weekly() {
    FakeTexts p3(24);
    p3[0] = "cal";
    p3[1] = "Swim";
    p3[4] = std::to_string(*local_to_instant("2027-01-04T09:00:00", "Europe/London"));
    p3[5] = std::to_string(*local_to_instant("2027-01-04T10:00:00", "Europe/London"));
    p3[6] = "0";
    p3[8] = "opaque";
    p3[9] = "FREQ=WEEKLY;INTERVAL=1";
    p3[14] = "create-1";
    p3[15] = "recurrence_master";
    p3[16] = "2027-01-04T09:00:00";
    p3[17] = "2027-01-04T10:00:00";
    p3[20] = "Europe/London";
    return call("HAPI_CreateEvent", p3).p3.at(event_column::id);
  }

  FakeCalendarService service;
  FakeCalendarSeries series{service};
};

TEST_F(FakeSeriesService, ACreatedWeeklySeriesShowsEveryOccurrenceAndAnswersItsRecurrenceSet) {
  const std::string id = create_weekly();
  using Shown = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(january(), (Shown{{"2027-01-04T09:00:00", "Swim"},
                              {"2027-01-11T09:00:00", "Swim"},
                              {"2027-01-18T09:00:00", "Swim"},
                              {"2027-01-25T09:00:00", "Swim"}}));
  const FakeEnvelope set = call("HAPI_GetEventRecurrenceSet", {id});
  ASSERT_EQ(set.p1, "Success");
  ASSERT_EQ(set.p3.size(), 11u);
  EXPECT_EQ(set.p3[0], id);
  EXPECT_EQ(set.p3[2], "Europe/London");
  EXPECT_EQ(set.p3[3], "2027-01-04T09:00:00");
  EXPECT_EQ(call("HAPI_GetEventRecurrenceSet", {"no-such-series"}).p2, "404001");

  // The edit context of an occurrence names its slot and the series' details.
  const FakeEnvelope context = call("HAPI_GetEventEditContext", {id, "2027-01-18T09:00:00", "occurrence"});
  ASSERT_EQ(context.p4.size(), 1u);
  EXPECT_EQ(context.p4[0].at(event_column::occurrence_key), "2027-01-18T09:00:00");
  ASSERT_EQ(context.p5.size(), 1u);
  EXPECT_EQ(context.p5[0].at(0).at(0), id);
}

TEST_F(FakeSeriesService, OccurrenceEditsFollowingDeletionAndSeriesDeletionChangeTheNextWindow) {
  const std::string id = create_weekly();
  auto version = [&] { return service.events().at(id)[event_column::version]; };
  using Shown = std::vector<std::pair<std::string, std::string>>;

  // This occurrence: moved to 11:00 and retitled, at the instant its local
  // time names.
  FakeTexts exception(17);
  exception[0] = "cal";
  exception[1] = id;
  exception[2] = "2027-01-11T09:00:00";
  exception[3] = "0";
  exception[4] = "exception-1";
  exception[5] = "Swim later";
  exception[12] = "2027-01-11T11:00:00";
  exception[13] = "2027-01-11T12:00:00";
  const FakeEnvelope edited = call("HAPI_CreateRecurrenceException", exception);
  ASSERT_EQ(edited.p1, "Success");
  EXPECT_EQ(edited.p3.at(event_column::start),
            std::to_string(*local_to_instant("2027-01-11T11:00:00", "Europe/London")));
  EXPECT_EQ(january(), (Shown{{"2027-01-04T09:00:00", "Swim"},
                              {"2027-01-11T11:00:00", "Swim later"},
                              {"2027-01-18T09:00:00", "Swim"},
                              {"2027-01-25T09:00:00", "Swim"}}));

  // This and following from the 18th: a new series from there on, with the
  // rule it had (a split that leaves the repeat fields alone sends none).
  FakeTexts split(20);
  split[0] = "cal";
  split[1] = id;
  split[2] = "2027-01-18T09:00:00";
  split[3] = version();
  split[4] = "split-1";
  split[5] = "Swim club";
  split[8] = "0";
  split[10] = "opaque";
  split[14] = "2027-01-18T08:00:00";
  split[15] = "2027-01-18T09:00:00";
  split[16] = "Europe/London";
  const FakeEnvelope cut = call("HAPI_SplitRecurringSeries", split);
  ASSERT_EQ(cut.p1, "Success");
  ASSERT_EQ(cut.p4.size(), 1u);
  const std::string successor = cut.p4[0].at(event_column::id);
  EXPECT_EQ(cut.p4[0].at(event_column::kind), "recurrence_master");
  EXPECT_EQ(call("HAPI_GetEventRecurrenceSet", {successor}).p3.at(3), "2027-01-18T08:00:00");
  EXPECT_EQ(january(), (Shown{{"2027-01-04T09:00:00", "Swim"},
                              {"2027-01-11T11:00:00", "Swim later"},
                              {"2027-01-18T08:00:00", "Swim club"},
                              {"2027-01-25T08:00:00", "Swim club"}}));

  // This event, cancelled: the first occurrence (the master's own slot).
  FakeTexts cancel(17);
  cancel[0] = "cal";
  cancel[1] = id;
  cancel[2] = "2027-01-04T09:00:00";
  cancel[3] = "1";
  cancel[4] = "exception-2";
  ASSERT_EQ(call("HAPI_CreateRecurrenceException", cancel).p1, "Success");
  EXPECT_EQ(january(), (Shown{{"2027-01-11T11:00:00", "Swim later"},
                              {"2027-01-18T08:00:00", "Swim club"},
                              {"2027-01-25T08:00:00", "Swim club"}}));

  // This and following deleted from the 25th, then all of the first series.
  ASSERT_EQ(
      call("HAPI_DeleteRecurringFollowing", {"cal", successor, "2027-01-25T08:00:00",
                                             service.events().at(successor)[event_column::version], "following-1"})
          .p1,
      "Success");
  EXPECT_EQ(january().size(), 2u);
  ASSERT_EQ(call("HAPI_DeleteEvent", {id, "cal", "delete-1"}).p1, "Success");
  EXPECT_EQ(january(), (Shown{{"2027-01-18T08:00:00", "Swim club"}}));
  for (const auto& [event_id, row] : service.events()) EXPECT_NE(row[event_column::series_id], id) << event_id;
}

// An imported weekly series of twenty Mondays repeats, its moved Monday in
// its occurrence's place and its cancelled one gone.
TEST_F(FakeSeriesService, AnImportedSeriesRepeatsWithItsExceptionsInPlace) {
  FakeCalendarImports imports(service);
  const std::string job = call("HAPI_BeginCalendarImport", {"begin-1", "ics", "canonical_events_v1", "", "create",
                                                            "", "Imported", "#123456", "", "Europe/London"})
                              .p3.at(0);
  const auto local = [](const char* at) {
    return std::string(R"({"kind":"local","local":")") + at + R"(","time_zone":"Europe/London"})";
  };
  FakeEnvelope batch;
  batch.req = "HAPI_ImportCalendarBatch";
  batch.p1 = "u1";
  batch.p2 = "tok";
  batch.p3 = {job, "0", "batch-1"};
  batch.p4 = {{R"({"source_id":"m","kind":"master","title":"Swim","status":"confirmed","start":)" +
               local("2027-01-04T09:00:00") + R"(,"end":)" + local("2027-01-04T10:00:00") +
               R"(,"rrule":"FREQ=WEEKLY;BYDAY=MO;COUNT=20"})"},
              {R"({"source_id":"x1","kind":"exception","master_source_id":"m","title":"Swim late","status":"confirmed",)"
               R"("recurrence_original_local":"2027-01-11T09:00:00","start":)" +
               local("2027-01-11T18:00:00") + R"(,"end":)" + local("2027-01-11T19:00:00") + "}"},
              {R"({"source_id":"x2","kind":"exception","master_source_id":"m","title":"Swim","status":"cancelled",)"
               R"("recurrence_original_local":"2027-01-18T09:00:00","start":)" +
               local("2027-01-18T09:00:00") + R"(,"end":)" + local("2027-01-18T10:00:00") + "}"}};
  // An exception follows its master in a later batch.
  FakeEnvelope second = batch;
  second.p3 = {job, "1", "batch-2"};
  second.p4.erase(second.p4.begin());
  batch.p4.resize(1);
  for (const FakeEnvelope& sent : {batch, second}) {
    const auto posted = tavik::testing::post(service.base_url() + "/api/horlane/HAPI_ImportCalendarBatch",
                                             sent.to_json(), 10000);
    ASSERT_EQ(FakeEnvelope::from_json(posted.body).value_or(FakeEnvelope{}).p1, "Success") << posted.body;
  }

  std::map<std::string, std::string> shown;  // local start -> title, of what is not cancelled
  for (const auto& [id, row] : service.events()) {
    if (row[event_column::status] != "cancelled") shown[row[event_column::local_start]] = row[event_column::title];
  }
  EXPECT_EQ(shown.size(), 19u);
  EXPECT_EQ(shown["2027-01-04T09:00:00"], "Swim");
  EXPECT_EQ(shown["2027-01-11T18:00:00"], "Swim late");
  EXPECT_FALSE(shown.count("2027-01-11T09:00:00"));
  EXPECT_FALSE(shown.count("2027-01-18T09:00:00"));
  EXPECT_EQ(shown["2027-05-17T09:00:00"], "Swim");  // the twentieth Monday
}

// An all-day series names its moved and excluded occurrences by their dates,
// and each of its events covers its own days: from midnight to midnight in
// the import's working zone, an hour off UTC in January, since the month
// places a master or a single event by its instants.
TEST_F(FakeSeriesService, AnImportedAllDaySeriesKeepsItsMovedAndExcludedDaysOut) {
  FakeCalendarImports imports(service);
  const std::string job = call("HAPI_BeginCalendarImport", {"begin-1", "ics", "canonical_events_v1", "", "create",
                                                            "", "Imported", "#123456", "", "Europe/Berlin"})
                              .p3.at(0);
  const auto day = [](const char* at) { return std::string(R"({"kind":"date","date":")") + at + R"("})"; };
  FakeEnvelope batch;
  batch.req = "HAPI_ImportCalendarBatch";
  batch.p1 = "u1";
  batch.p2 = "tok";
  batch.p3 = {job, "0", "batch-1"};
  batch.p4 = {{R"({"source_id":"m","kind":"master","title":"Rowing","status":"confirmed","start":)" + day("2027-01-02") +
               R"(,"end":)" + day("2027-01-03") + R"(,"rrule":"FREQ=WEEKLY;COUNT=4","exdates":["2027-01-16"]})"},
              {R"({"source_id":"x1","kind":"exception","master_source_id":"m","title":"Regatta","status":"confirmed",)"
               R"("recurrence_original_local":"2027-01-09","start":)" +
               day("2027-01-10") + R"(,"end":)" + day("2027-01-11") + "}"}};
  FakeEnvelope second = batch;
  second.p3 = {job, "1", "batch-2"};
  second.p4.erase(second.p4.begin());
  batch.p4.resize(1);
  for (const FakeEnvelope& sent : {batch, second}) {
    const auto posted = tavik::testing::post(service.base_url() + "/api/horlane/HAPI_ImportCalendarBatch",
                                             sent.to_json(), 10000);
    ASSERT_EQ(FakeEnvelope::from_json(posted.body).value_or(FakeEnvelope{}).p1, "Success") << posted.body;
  }

  std::map<std::string, std::string> shown;  // the days it covers -> title, of what is not cancelled
  for (const auto& [id, row] : service.events()) {
    if (row[event_column::status] == "cancelled") continue;
    shown[row[event_column::first_date] + "/" + row[event_column::end_date]] = row[event_column::title];
    const auto midnight = [](const std::string& day) {
      return std::to_string(*local_to_instant(day + "T00:00:00", "Europe/Berlin"));
    };
    EXPECT_EQ(row[event_column::start], midnight(row[event_column::first_date])) << row[event_column::title];
    EXPECT_EQ(row[event_column::end], midnight(row[event_column::end_date])) << row[event_column::title];
  }
  EXPECT_EQ(shown, (std::map<std::string, std::string>{{"2027-01-02/2027-01-03", "Rowing"},
                                                       {"2027-01-10/2027-01-11", "Regatta"},
                                                       {"2027-01-23/2027-01-24", "Rowing"}}));
}

}  // namespace
}  // namespace tavik::testing
