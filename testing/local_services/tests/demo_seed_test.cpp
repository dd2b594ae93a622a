/*
 * Seeds databases for chosen days and checks that the demo data has the shape the program needs,
 * that it depends on the day alone, and that a later start keeps what the database holds. The
 * fixture's start() opens a database by name in the test's folder, so a repeated name reopens the
 * same data and a new name begins afresh. It also opens the demo's session with the token "token",
 * which the requests then carry. Tests compare what the services hold in memory with what their
 * HTTP operations answer, and two of them end the first services before starting again on the same
 * file.
 */
#include "testing/local_services/demo_seed.h"

#include <date/date.h>
#include <date/tz.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "testing/fake_calendar/fake_row_columns.h"
#include "testing/fake_calendar/fake_wellbeing_demo.h"
#include "testing/local_services/local_services.h"
#include "testing/local_services/tests/envelope_post.h"
#include "testing/local_services/tests/test_folder.h"

namespace tavik::testing {
namespace {

// The count of days since 1970-01-01, the form seed_day takes: 14 December 2026 gives 20,801.
std::int64_t day_of(date::year_month_day d) { return date::sys_days{d}.time_since_epoch().count(); }

class DemoSeedTest : public ::testing::Test {
 protected:
  // Returns null after recording a failure, because ASSERT cannot be used in a function that
  // returns a value; callers assert the pointer themselves. Without a day the choice is left to
  // the services. The guard in prepare matters for an unseeded database, which has no demo account
  // to sign in.
  std::unique_ptr<LocalServices> start(const std::string& name, std::optional<std::int64_t> day, bool seed = true) {
    LocalServicesOptions options;
    options.database = (dir / name).string();
    options.seed = seed;
    options.seed_day = day;
    // The demo session the tests' calendar requests carry.
    options.prepare = [](LocalServices& s) {
      if (s.demo) s.calendar->sign_in(s.demo->user_uuid, "token");
    };
    std::string error;
    auto services = start_local_services(options, error);
    EXPECT_TRUE(services) << error;
    return services;
  }
  TestFolder folder{"demo-seed"};
  // Refers into folder, which therefore has to stay declared above it.
  const std::filesystem::path& dir = folder.path;
};

// stoll throws on an empty or non-numeric cell, so a malformed time fails the test instead of
// counting as zero.
std::int64_t ms(const FakeTexts& row, std::size_t column) { return std::stoll(row.at(column)); }

// The seed's today is the demo zone's: late in a UTC day the program, showing
// that zone, is already on the next day, and today's events must be there.
TEST(DemoToday, IsTheDateInTheDemoZoneNotInUtc) {
  struct Case {
    const char* utc;
    date::year_month_day today;
  };
  // The late cases fall just after local midnight: 23:30 UTC in December is 00:30 on the 20th, and
  // 22:30 UTC in July is 00:30 on the 2nd. With the winter offset the July case would still be
  // 23:30 on the 1st, so it also proves that summer time is applied. The last case, 23:30 local
  // time, stays on its own day.
  for (const Case& c : {Case{"2026-12-19 12:00", date::year{2026} / 12 / 19},
                        Case{"2026-12-19 23:30", date::year{2026} / 12 / 20},  // UTC+1
                        Case{"2026-07-01 22:30", date::year{2026} / 7 / 2},    // UTC+2
                        Case{"2026-07-01 21:30", date::year{2026} / 7 / 1}}) {
    std::istringstream in(c.utc);
    date::sys_time<std::chrono::minutes> at;
    in >> date::parse("%F %R", at);
    ASSERT_FALSE(in.fail()) << c.utc;
    EXPECT_EQ(demo_today(at), day_of(c.today)) << c.utc;
  }
}

TEST_F(DemoSeedTest, TheSameDayGivesTheSameDataAndEachDayHoldsWhatTheDemoNeeds) {
  // The days include a leap day and a 1 March, whose previous month is the short February, so the
  // month arithmetic is tried at its edges.
  const date::year_month_day days[] = {date::year{2026} / 12 / 14, date::year{2027} / 3 / 1,
                                       date::year{2028} / 2 / 29, date::year{2026} / 10 / 20};
  const auto* zone = date::locate_zone(kDemoZone);
  for (const auto& d : days) {
    SCOPED_TRACE(date::format("%F", d));
    const std::int64_t day = day_of(d);
    // Two separate files for one day: what follows from the day must be equal in both, and what
    // belongs to a database, such as its passwords, must differ.
    auto first = start("a-" + std::to_string(day), day);
    auto second = start("b-" + std::to_string(day), day);
    ASSERT_TRUE(first && second);
    const auto events = first->calendar->events();
    EXPECT_EQ(events, second->calendar->events());
    EXPECT_EQ(first->demo->user_uuid, second->demo->user_uuid);
    EXPECT_NE(first->demo->password, second->demo->password);  // the password is the database's own
    const auto account = first->identity->account(first->demo->user_uuid);
    ASSERT_TRUE(account);
    EXPECT_EQ(account->state, "active");
    EXPECT_FALSE(account->first_name.empty());
    EXPECT_FALSE(account->display_name.empty());
    // The account that shares the team calendar can sign in, with a password of the database's own.
    const auto sharer = first->identity->account(first->demo->sharer_uuid);
    ASSERT_TRUE(sharer);
    EXPECT_EQ(sharer->state, "active");
    EXPECT_EQ(sharer->email, first->demo->sharer_email);
    EXPECT_EQ(sharer->password, first->demo->sharer_password);
    EXPECT_GE(first->demo->sharer_password.size(), 12u);
    EXPECT_NE(first->demo->sharer_password, second->demo->sharer_password);

    // The occurrences the service projects from the series' rules aside.
    const auto projected = std::count_if(
        events.begin(), events.end(), [](const auto& e) { return e.second[event_column::kind] == "recurrence_clone"; });
    // projected is signed and is converted to unsigned here; as a count of these same events it
    // cannot exceed their number, so the difference does not wrap. With 330 events of which 30 are
    // projected, 300 remain, within the 250 to 350 allowed.
    EXPECT_GE(events.size() - projected, 250u);
    EXPECT_LE(events.size() - projected, 350u);
    // The window runs from the first of the previous month to the first of the month after next,
    // at local midnight in the demo zone. For 14 December 2026 that is 1 November 2026 up to 1
    // February 2027; the month arithmetic carries the year.
    const auto from = zone->to_sys(date::local_days{d.year() / d.month() / 1 - date::months(1)});
    const auto to = zone->to_sys(date::local_days{d.year() / d.month() / 1 + date::months(2)});
    const auto instant = [](std::int64_t v) { return date::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(v)); };
    std::map<std::string, int> kinds;
    int all_day = 0, multi_day = 0, across_change = 0, private_shared = 0;
    std::set<std::string> series_with_exception;
    std::set<std::string> calendars;
    // get_info describes the span of constant offset that contains the day, so its end is the next
    // clock change after it.
    const auto change = zone->get_info(date::sys_days{d}).end;
    for (const auto& [id, row] : events) {
      // Must be fatal: the lines below index the row with [], which does not check the range.
      ASSERT_EQ(row.size(), 36u);
      EXPECT_EQ(row[event_column::id], id);
      calendars.insert(row[event_column::calendar_id]);
      const auto start = instant(ms(row, event_column::start)), end = instant(ms(row, event_column::end));
      EXPECT_LT(start, end) << id;
      // Only the events around the next clock change, and the occurrences
      // the service projects from an unended rule, may lie further out.
      const bool near_change = start > change - date::days(2) && end < change + date::days(2);
      EXPECT_TRUE(near_change || row[event_column::kind] == "recurrence_clone" || (start >= from && end <= to)) << id;
      ++kinds[row[event_column::kind]];
      if (row[event_column::all_day] == "1") ++all_day;
      // Measures elapsed time, so an event of exactly 24 hours is not counted.
      if (end - start > std::chrono::hours(24)) ++multi_day;
      // Different offsets at the two ends mean that the clocks changed while the event ran, in
      // either direction, for example from UTC+1 at its start to UTC+2 at its end.
      if (zone->get_info(start).offset != zone->get_info(end).offset) ++across_change;
      // This identifier is the sharer's calendar, which the demo account can only read; exactly
      // one of its events has to be private.
      if (row[event_column::visibility] == "private" && row[event_column::calendar_id] == "5d3c1a52-8e0b-4f6a-9c21-3b7e4d9a0004") ++private_shared;
      if (row[event_column::kind] == "recurrence_exception") series_with_exception.insert(row[event_column::series_id]);
      // A timed occurrence is placed, and labelled, by its times: dates
      // would make it an all-day row.
      if (row[event_column::all_day] != "1") {
        EXPECT_TRUE(row[event_column::first_date].empty() && row[event_column::end_date].empty()) << id;
      }
    }
    EXPECT_EQ(calendars.size(), 4u);
    EXPECT_GE(all_day, 3);
    EXPECT_GE(multi_day, 3);
    EXPECT_GE(across_change, 1);
    EXPECT_EQ(private_shared, 1);
    // Looking up a kind that never occurred gives 0, so a missing kind fails its count here.
    EXPECT_EQ(kinds["recurrence_master"], 2);
    EXPECT_GE(kinds["recurrence_clone"], 12);
    std::set<std::string> rules;
    // An exception's series id is the event id of its master, whose row holds the rule. at()
    // throws if that master is missing from the events. The text before the first semicolon is
    // kept, so "FREQ=WEEKLY;INTERVAL=2" gives "FREQ=WEEKLY", and a rule without a semicolon is
    // kept whole.
    for (const auto& id : series_with_exception) {
      const std::string& rule = events.at(id)[event_column::repeat_rule];
      rules.insert(rule.substr(0, rule.find(';')));
    }
    EXPECT_EQ(rules, (std::set<std::string>{"FREQ=MONTHLY", "FREQ=WEEKLY"}));
    EXPECT_EQ(first->notifications->items().size(), 3u);
  }
  // Another day gives other data.
  auto later = start("later", day_of(date::year{2027} / 5 / 9));
  auto earlier = start("earlier", day_of(date::year{2026} / 12 / 14));
  EXPECT_NE(later->calendar->events(), earlier->calendar->events());
}

TEST_F(DemoSeedTest, CalendarsListOnePrimaryOfTheirOwnAndTheSharedOneToRead) {
  auto services = start("state.sqlite", day_of(date::year{2026} / 12 / 14));
  ASSERT_TRUE(services);
  const auto own = calendar_call(services->base_url(), "HAPI_ListCalendars", services->demo->user_uuid, "token",
                                 {"0", "200"});
  ASSERT_EQ(own.envelope.p4.size(), 4u) << own.envelope.to_json();
  int primary = 0;
  // Each comparison adds 1 or 0, so two primaries fail the test just as none does.
  for (const auto& row : own.envelope.p4) primary += row.at(calendar_column::primary) == "1";
  EXPECT_EQ(primary, 1);
  const auto shared = calendar_call(services->base_url(), "HAPI_ListSharedCalendars", services->demo->user_uuid,
                                    "token", {"0", "200"});
  ASSERT_EQ(shared.envelope.p4.size(), 1u);
  EXPECT_EQ(shared.envelope.p4[0].at(calendar_column::role), "reader");
  EXPECT_NE(shared.envelope.p4[0].at(calendar_column::owner), services->demo->user_uuid);
}

// The demo's Team calendar is shared between its two accounts directly, so
// each account's settings let contacts share with it, as "Enable Calendar
// Sharing" then shows.
TEST_F(DemoSeedTest, BothDemoAccountsLetTheirContactsShareDirectlyAsTheyDo) {
  auto services = start("state.sqlite", day_of(date::year{2026} / 12 / 14));
  ASSERT_TRUE(services);
  for (const auto& user : {services->demo->user_uuid, services->demo->sharer_uuid}) {
    const auto rows = services->user_settings->snapshot(user);
    // A setting is identified by its namespace and key together, so both are compared.
    const auto sharing = std::find_if(rows.begin(), rows.end(), [](const FakeTexts& row) {
      return row.at(setting_column::name_space) == "horlane" &&
             row.at(setting_column::key) == "allow_contact_calendar_direct_share";
    });
    // Fatal because the next line dereferences the iterator, which must not be the end.
    ASSERT_NE(sharing, rows.end()) << user;
    EXPECT_EQ(sharing->at(setting_column::value), "1") << user;
  }
}

TEST_F(DemoSeedTest, SeedingAgainKeepsWhatTheDatabaseHolds) {
  std::map<std::string, FakeTexts> before;
  std::string password;
  {
    // The inner block ends these services before the same file is opened again below.
    auto services = start("state.sqlite", day_of(date::year{2026} / 12 / 14));
    ASSERT_TRUE(services);
    // The columns are filled by position: the calendar, the title and, last, the request's id. The
    // others stay empty.
    FakeTexts create(15);
    create[0] = "5d3c1a52-8e0b-4f6a-9c21-3b7e4d9a0002";
    create[1] = "Added by hand";
    create[14] = "request-1";
    ASSERT_EQ(calendar_call(services->base_url(), "HAPI_CreateEvent", services->demo->user_uuid, "token", create)
                  .envelope.p1,
              "Success");
    // Taken after the event was added by hand, so the comparisons below cover that event as well
    // as the seeded ones.
    before = services->calendar->events();
    password = services->demo->password;
  }
  // With seeding on, the later day would bring other events if the seed ran again; with seeding
  // off, the demo account must still be found in the database.
  for (bool seed : {true, false}) {
    SCOPED_TRACE(seed);
    auto again = start("state.sqlite", day_of(date::year{2027} / 6 / 1), seed);
    ASSERT_TRUE(again && again->demo);
    EXPECT_EQ(again->calendar->events(), before);
    EXPECT_EQ(again->demo->password, password);
  }
  // A database without the seed stays empty without --seed.
  auto plain = start("plain.sqlite", std::nullopt, false);
  EXPECT_FALSE(plain->demo);
  EXPECT_TRUE(plain->calendar->events().empty());
}

// The journal of the demo account lists several days, and the day read of
// each complete one answers its three good things.
TEST_F(DemoSeedTest, TheDemoJournalListsDaysWhoseReadsHoldThreeGoodThings) {
  const auto today = date::year{2026} / 12 / 14;
  auto services = start("journal.sqlite", day_of(today));
  ASSERT_TRUE(services && services->demo);
  const std::string user = services->demo->user_uuid;
  // The journal calls below carry the model's generation as their second text, so it is read
  // before the first of them.
  const std::string generation = services->wellbeing->model().generation();
  // The range reaches one day past the seeded today, so today's entry lies in it whether or not
  // the end date itself counts.
  const auto list = calendar_call(services->base_url(), "HAPI_ListMyThreeGoodThings", user, "token",
                                  {"1", generation, "", "", R"({"from_date":"2026-11-01","to_date":"2026-12-15","limit":50})"});
  ASSERT_EQ(list.envelope.p1, "Success") << list.envelope.to_json();
  std::map<std::string, bool> listed;  // date -> complete
  for (const auto& row : list.envelope.p4) {
    ASSERT_EQ(row.size(), 8u);
    // The list's row holds a date and a small JSON body; only its completeness mark is kept, to be
    // compared with the full record read for that day.
    const auto body = nlohmann::json::parse(row[7]);
    listed[row[6]] = body.at("complete").get<bool>();
  }
  int complete = 0;
  for (const auto& [day, is_complete] : listed) {
    SCOPED_TRACE(day);
    // Dates with zero-padded fields sort as text in calendar order: "2026-12-09" comes before
    // "2026-12-14".
    EXPECT_LE(day, "2026-12-14") << "no entry lies after today";
    const auto read = calendar_call(services->base_url(), "HAPI_GetMyThreeGoodThings", user, "token",
                                    {"1", generation, "", "", R"({"date":")" + day + R"("})"});
    ASSERT_EQ(read.envelope.p1, "Success") << read.envelope.to_json();
    ASSERT_EQ(read.envelope.p4.size(), 1u);
    const FakeTexts& record = read.envelope.p4[0];
    EXPECT_EQ(record[0], "reflection");
    EXPECT_EQ(record[4], "0") << "a live record";
    const auto body = nlohmann::json::parse(record[7]);
    EXPECT_EQ(body.at("date"), day);
    EXPECT_EQ(body.at("complete").get<bool>(), is_complete) << "the marker and the record agree";
    // A draft has already been checked against its list row; only complete days must hold three
    // texts.
    if (!is_complete) continue;
    ++complete;
    ASSERT_EQ(body.at("items").size(), 3u);
    for (const auto& item : body.at("items")) EXPECT_FALSE(item.at("text").get<std::string>().empty());
  }
  EXPECT_GE(complete, 3) << "several full days";
  // More days listed than complete means that at least one is a draft.
  EXPECT_GT(listed.size(), std::size_t(complete)) << "and drafts";
  EXPECT_TRUE(listed.contains("2026-12-14")) << "today's range lists an entry";
}

}  // namespace
}  // namespace tavik::testing

namespace tavik::testing {
namespace {

// A media GET with one request header, as the client sends it.
CurlReply get(const std::string& url, const std::pair<std::string, std::string>& header) {
  CurlReply reply;
  CURL* curl = curl_easy_init();
  const std::string line = header.first + ": " + header.second;
  // curl keeps a pointer to this list instead of copying it, so it is freed only after the
  // transfer.
  curl_slist* headers = curl_slist_append(nullptr, line.c_str());
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect_curl_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 5000L);
  // Tells whether the transfer worked, not what the server thought of it: a refused token still
  // completes here, and its 403 appears in status.
  reply.code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return reply;
}

// Speaks for the demo user whatever the token, so a test can try a wrong one. The operation's name
// goes both into the envelope and into the path, and s.demo must be set.
EnvelopeReply profile_call(const LocalServices& s, const std::string& op, const std::string& token, FakeTexts p3 = {}) {
  FakeEnvelope request;
  request.req = op;
  request.p1 = s.demo->user_uuid;
  request.p2 = token;
  request.p3 = std::move(p3);
  return post_envelope(s.base_url() + "/api/" + op, request);
}

// The answer habits' cells show what their log holds: the value of each
// day is the sum of its observations (water, meditation) or its day rating,
// and a rating's entry carries the identifier the check-in derives.
TEST_F(DemoSeedTest, TheAnswerHabitsLogHoldsTheAnswersTheirCellsShow) {
  auto services = start("state.sqlite", day_of(date::year{2026} / 12 / 14));
  ASSERT_TRUE(services && services->demo);
  const std::string& demo = services->demo->user_uuid;
  const auto boot = calendar_call(services->base_url(), "HAPI_GetMyWellbeingBootstrap", demo, "token",
                                  {"1", "", "", "", R"({"view":"month"})"});
  ASSERT_EQ(boot.envelope.p1, "Success") << boot.envelope.to_json();
  // Taken from the bootstrap answer, since the log requests below have to name the generation the
  // cells came from.
  const std::string generation = boot.envelope.p3.at(1);
  const auto& habits = demo_answer_habits();
  std::map<std::pair<std::string, std::string>, FakeTexts> cells;  // (habit, date)
  // Starting values that any date replaces: "9999" sorts after every date of this century, and the
  // empty text before all of them.
  std::string first = "9999", last;
  for (const auto& row : boot.envelope.p5.at(0)) {
    if (std::find(habits.begin(), habits.end(), row.at(0)) == habits.end()) continue;
    cells[{row[0], row[1]}] = row;
    first = std::min(first, row[1]);
    last = std::max(last, row[1]);
  }
  // The map holds one cell for each habit and date, so a repeated row cannot make up for a missing
  // day.
  ASSERT_EQ(cells.size(), 30 * habits.size());
  EXPECT_FALSE(boot.envelope.p5.at(1).empty()) << "the weekly quota has its period cells";

  // The day after the last cell closes the range of the log request. Going through sys_days
  // carries month and year, so "2026-12-31" gives "2027-01-01".
  const std::string after_last = date::format("%F", [&] {
    std::istringstream in(last);
    date::sys_days d;
    in >> date::parse("%F", d);
    return d + date::days(1);
  }());
  std::size_t met = 0, missed = 0;
  for (std::size_t h = 0; h < habits.size(); ++h) {
    SCOPED_TRACE(habits[h]);
    const auto logs = calendar_call(services->base_url(), "HAPI_ListMyWellbeingHabitLogs", demo, "token",
                                    {"1", generation, "", "",
                                     R"({"cursor":"","from_date":")" + first + R"(","habit_uuids":[")" + habits[h] +
                                         R"("],"include_deleted":true,"limit":100,"to_date":")" + after_last + R"("})"});
    ASSERT_EQ(logs.envelope.p1, "Success") << logs.envelope.to_json();
    // A further page would leave observations out of the sums below, so the test stops here if
    // there is one.
    ASSERT_EQ(logs.envelope.p3.at(5), "0") << "one page holds the month";
    std::map<std::string, double> logged;
    for (const auto& record : logs.envelope.p4) {
      const auto body = nlohmann::json::parse(record.at(7));
      EXPECT_EQ(body.at("date"), record.at(6));
      if (body.at("kind") == "day") {
        EXPECT_EQ(record.at(1), FakeWellbeingModel::derive_entry_uuid(demo, "day", habits[h], record.at(6)));
      }
      // A new date starts at 0 and collects each of its observations: values of 250 and 500 on one
      // day must show as 750 in that day's cell.
      logged[record.at(6)] += std::stod(body.at("value").get<std::string>());
    }
    EXPECT_FALSE(logged.empty());
    for (const auto& [key, cell] : cells) {
      if (key.first != habits[h]) continue;
      SCOPED_TRACE(key.second);
      // An empty cell counts as 0, and so does a day without log records, so a day without an
      // answer agrees on both sides.
      const double shown = cell.at(5).empty() ? 0 : std::stod(cell.at(5));
      EXPECT_EQ(shown, logged.count(key.second) ? logged[key.second] : 0.0);
      (cell.at(4) == "success" ? met : missed) += 1;
    }
  }
  EXPECT_GT(met, missed) << "most demo days meet their goal";
  EXPECT_GT(missed, 0u);
}

TEST_F(DemoSeedTest, TheDemoProfileIsServedAndKeepsItsEdits) {
  const std::int64_t day = day_of(date::year{2026} / 12 / 14);
  {
    auto services = start("profile", day);
    ASSERT_TRUE(services);
    // Tried first, to show that the success that follows depends on the token.
    EXPECT_EQ(profile_call(*services, "API_ProfileAll", "not-signed-in").envelope.p1, "Fail");
    const auto all = profile_call(*services, "API_ProfileAll", "token").envelope;
    ASSERT_EQ(all.p1, "Success");
    ASSERT_GE(all.p3.size(), 10u);
    for (std::size_t i : {3u, 4u, 5u, 6u}) EXPECT_NE(all.p3[i], "|#|") << i;
    ASSERT_EQ(all.p4.size(), 4u);
    ASSERT_EQ(all.p4[1].size(), 5u);
    EXPECT_EQ(all.p4[1][3], "0.5");
    EXPECT_EQ(all.p4[1][4], "0.25");
    EXPECT_FALSE(all.p4[3].at(0).empty());
    // The profile answers the picture's URL together with the token its download needs, and both
    // are used as they came.
    const CurlReply picture = get(all.p4[0][0], {"x-tavik-token", all.p4[0][1]});
    EXPECT_EQ(picture.status, 200);
    // A PNG file begins with a byte that is not a letter, followed by the letters "PNG", so the
    // comparison starts at index 1.
    EXPECT_EQ(picture.body.substr(1, 3), "PNG");
    EXPECT_EQ(get(all.p4[0][0], {"x-tavik-token", "wrong"}).status, 403);
    EXPECT_EQ(profile_call(*services, "API_ProfileBioEdit", "token", {"Walks at dawn."}).envelope.p1, "Success");
  }
  // Same file, same day and seeding on: the edited text must survive a start that could have
  // written the seeded one again.
  auto again = start("profile", day);
  ASSERT_TRUE(again);
  const auto all = profile_call(*again, "API_ProfileAll", "token").envelope;
  EXPECT_EQ(all.p4.at(3).at(0), "Walks at dawn.");
}

TEST_F(DemoSeedTest, TheDemosTeamIsSharedWithTwoContactsAndAGrantReachesThePerson) {
  auto services = start("state.sqlite", day_of(date::year{2026} / 12 / 14));
  ASSERT_TRUE(services);
  const std::string& demo = services->demo->user_uuid;
  const auto listed = calendar_call(services->base_url(), "HAPI_ListCalendarAccess", demo, "token",
                                    {"5d3c1a52-8e0b-4f6a-9c21-3b7e4d9a0005", "", "user", "", "", "", "direct", "", "", "0", "50"});
  ASSERT_EQ(listed.envelope.p1, "Success") << listed.envelope.to_json();
  std::vector<std::string> people;
  // Joins the name and role columns into one text. Comparing the vectors checks the order of the
  // rows as well as their content.
  for (const auto& row : listed.envelope.p4) people.push_back(row.at(1) + " " + row.at(14));
  EXPECT_EQ(people, (std::vector<std::string>{"Sam Reed writer", "Kai Moss reader"}));

  const std::string& robin = services->demo->sharer_uuid;
  FakeEnvelope batch;
  batch.req = "HAPI_BatchApplyCalendarAccess";
  batch.p1 = demo;
  batch.p2 = "token";
  batch.p3 = {"5d3c1a52-8e0b-4f6a-9c21-3b7e4d9a0005", "0190a000-0000-7000-8000-000000000001"};
  batch.p4 = {{"grant", "user", robin, "", "reader"}};
  const auto applied = post_envelope(services->base_url() + "/api/horlane/HAPI_BatchApplyCalendarAccess", batch, 5000);
  ASSERT_EQ(applied.envelope.p1, "Success") << applied.envelope.to_json();
  // Read from the receiver's side, which proves that the grant took effect and was not merely
  // answered with success.
  const auto robins = services->calendar->shared_calendars(robin);
  ASSERT_EQ(robins.size(), 1u);
  EXPECT_EQ(robins[0].at(calendar_column::id), "5d3c1a52-8e0b-4f6a-9c21-3b7e4d9a0005");

  // The demo reads Robin's "Team" but may not share it.
  batch.p3 = {"5d3c1a52-8e0b-4f6a-9c21-3b7e4d9a0004", "0190a000-0000-7000-8000-000000000002"};
  // Only the calendar and the request id differ from the batch that succeeded, and the new id
  // keeps this from being taken for a repeat of it.
  const auto refused = post_envelope(services->base_url() + "/api/horlane/HAPI_BatchApplyCalendarAccess", batch, 5000);
  EXPECT_EQ(refused.envelope.p1, "Fail");
}

}  // namespace
}  // namespace tavik::testing
