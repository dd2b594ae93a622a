/*
 * Starts the local services against a temporary SQLite file, sends them HTTP requests in the
 * envelope form and checks the answers together with the state behind them. A request names its
 * operation in req, the user in p1 and the token in p2, with texts in p3 and rows in p4; a reply
 * says "Success" in p1 and carries a code in p2. Many tests then drop the services and start them
 * again on the same file, because what was written must come back from there. The in-process tests
 * also look straight into the running services, while one test drives the program as a separate
 * process. The fixture supplies the folder, the database path and the helper that posts wellbeing
 * calls.
 */
#include "testing/local_services/local_services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <optional>
#include <thread>

#include <date/date.h>
#include <date/tz.h>
#include <nlohmann/json.hpp>

#include "testing/fake_calendar/fake_row_columns.h"
#include "testing/fake_calendar/fake_wellbeing_demo.h"
#include "testing/fake_services/tests/curl_post.h"
#include "testing/local_services/tests/envelope_post.h"
#include "testing/local_services/tests/program_process.h"
#include "testing/local_services/tests/test_folder.h"

namespace tavik::testing {
namespace {

const std::string kUser = "11111111-1111-4111-8111-111111111111";
const std::string kHabit = "22222222-2222-4222-8222-222222222222";
// The operation id a client attaches to a write. Sending the same id again marks a repeat, so
// tests that want a second, separate write use another id.
const std::string kOperation = "33333333-3333-4333-8333-333333333333";

class LocalServicesTest : public ::testing::Test {
 protected:
  // Only the path is put together here. The file itself comes with the first start, and later
  // starts in the same test reuse this path to find what was stored.
  void SetUp() override {
    database = (dir / "state.sqlite").string();
  }

  /// The seeded services, the demo account on "demo-token" and the sharing
  /// account on "other-token".
  std::unique_ptr<LocalServices> start_seeded_with_both_demo_accounts_signed_in() {
    // The checks below are EXPECT and not ASSERT because a fatal gtest assertion returns without a
    // value and so cannot be used in a function that returns one. A failed start therefore gives
    // null, and the caller has to ASSERT on the result before using it.
    std::string error;
    LocalServicesOptions options{.database = database, .seed = true};
    auto services = start_local_services(options, error);
    EXPECT_TRUE(services && services->demo) << error;
    if (!services || !services->demo) return nullptr;
    // The options above list no sessions, so the accounts named by the seeding are signed in here
    // by hand. The tokens are the ones the tests' "as" helpers send back for these two users.
    services->calendar->sign_in(services->demo->user_uuid, "demo-token");
    services->calendar->sign_in(services->demo->sharer_uuid, "other-token");
    return services;
  }

  // Posts one wellbeing operation and gives back its parsed answer. The operation name goes both
  // into the URL and into req. A body that does not parse becomes a default-built envelope, so
  // check p1 or a size before indexing into the result; pass status to see the HTTP code as well.
  static FakeEnvelope call(const std::string& base_url, const std::string& op, const std::string& generation,
                           const std::string& operation_uuid, const std::string& payload,
                           const std::string& token = "tok", long* status = nullptr,
                           const std::string& user = kUser) {
    FakeEnvelope request;
    request.req = op;
    request.p1 = user;
    request.p2 = token;
    // Position matters here: the generation is the second text, the operation id the third and the
    // JSON payload the last. Reads pass an empty operation id, and a Bootstrap passes an empty
    // generation too, as it is where a client learns the generation.
    request.p3 = {"1", generation, operation_uuid, "", payload};
    const auto reply = post(base_url + "/api/horlane/" + op, request.to_json());
    if (status) *status = reply.status;
    return FakeEnvelope::from_json(reply.body).value_or(FakeEnvelope{});
  }

  // Must stay above dir: members are initialised in the order of their declaration, and dir is a
  // reference into this folder.
  TestFolder folder{"local-services"};
  const std::filesystem::path& dir = folder.path;
  std::string database;
};

// Sends one habit log to two runs of the services that share a database. The first run applies it;
// the second finds it already there from the replay and has to recognise the operation id instead
// of applying it again.
TEST_F(LocalServicesTest, AWriteRepeatedAfterARestartIsReplayedNotApplied) {
  // The entry id is derived from user, kind, habit and date. It and the payload are built once,
  // outside the loop, so both runs receive the same request down to the last byte.
  const std::string entry = FakeWellbeingModel::derive_entry_uuid(kUser, "day", kHabit, "2024-03-05");
  const std::string payload = R"({"action":"put","entry":{"date":"2024-03-05","habit_uuid":")" + kHabit +
                              R"(","kind":"day","uuid":")" + entry + R"("},"expected_version":0,"habit_uuid":")" +
                              kHabit + R"("})";
  std::string generation;
  for (const char* want : {"applied", "replayed"}) {
    SCOPED_TRACE(want);
    std::string error;
    LocalServicesOptions options{0, database, {{kUser, "tok"}}};
    // Runs at both starts, so the habit is present in the second run without having been written
    // through a request.
    options.prepare = [](LocalServices& s) {
      s.wellbeing->edit([](FakeWellbeingModel& m) { m.put_habit(kHabit, 1, "2024-01-01", "{}"); });
    };
    auto services = start_local_services(options, error);
    ASSERT_TRUE(services) << error;
    // Filled in the first run only. The comparison below is then trivially true in that run and
    // has its meaning in the second, where the value must equal the one remembered from before the
    // restart.
    if (generation.empty()) generation = services->wellbeing->model().generation();
    EXPECT_EQ(services->wellbeing->model().generation(), generation);  // kept by the database
    const FakeEnvelope reply = call(services->base_url(), "HAPI_PutWellbeingHabitLog", generation, kOperation, payload);
    // The answer has five sections in p5. Section 2 holds one row for the operation, whose second
    // text is the outcome: "applied" in the first run, "replayed" in the second.
    ASSERT_EQ(reply.p5.size(), 5u) << reply.to_json();
    ASSERT_EQ(reply.p5[2].size(), 1u);
    EXPECT_EQ(reply.p5[2][0][1], want);
    // Applied once in all: live the first time, by the journal's replay the second.
    EXPECT_EQ(services->wellbeing->applied().size(), 1u);
  }
}

// The settings page's calendar settings: each account's own, listed and
// changed on the main port, and still changed after a restart.
TEST_F(LocalServicesTest, EachAccountKeepsItsOwnSettingsAcrossARestart) {
  const std::string other = "77777777-7777-4777-8777-777777777777";
  // Sends one settings operation. An operation id is added only when there are changes to save, so
  // a plain listing goes out with p3 and p4 empty. The test for changes has to come before they
  // are moved into the request.
  const auto settings = [](const std::string& base, const std::string& op, const std::string& user,
                           const std::string& token, FakeRows changes = {}, long* status = nullptr) {
    FakeEnvelope request;
    request.req = op;
    request.p1 = user;
    request.p2 = token;
    if (!changes.empty()) request.p3 = {"88888888-8888-4888-8888-888888888888"};
    request.p4 = std::move(changes);
    const auto reply = post(base + "/api/usersettings/" + op, request.to_json());
    if (status) *status = reply.status;
    return FakeEnvelope::from_json(reply.body).value_or(FakeEnvelope{});
  };
  // Finds the working time zone among rows of three texts, the last being the value. "(none)" is
  // no zone name, so a missing row fails the comparison and shows in the message.
  const auto zone = [](const FakeEnvelope& reply) {
    for (const auto& row : reply.p4) {
      if (row.size() == 3 && row[0] == "horlane" && row[1] == "working_time_zone") return row[2];
    }
    return std::string("(none)");
  };
  // The first pass saves the zone and reads it back; the second only reads. The services live
  // inside the loop body, so the first instance is destroyed before the second opens the same
  // database.
  for (const bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "after a restart" : "live");
    std::string error;
    LocalServicesOptions options{0, database, {{kUser, "tok"}, {other, "tok2"}}};
    auto services = start_local_services(options, error);
    ASSERT_TRUE(services) << error;
    const std::string base = services->base_url();
    if (!restarted) {
      const FakeEnvelope set = settings(base, "HOAPI_UserSettings_BatchSetMySettings", kUser, "tok",
                                        {{"horlane", "working_time_zone", "Europe/Berlin"}});
      ASSERT_EQ(set.p1, "Success") << set.to_json();
      EXPECT_EQ(zone(set), "Europe/Berlin") << "the answer is the snapshot as stored";
    }
    const FakeEnvelope mine = settings(base, "HOAPI_UserSettings_ListMySettings", kUser, "tok");
    ASSERT_EQ(mine.p1, "Success") << mine.to_json();
    EXPECT_EQ(mine.p3, (FakeTexts{kUser, "8"}));
    EXPECT_EQ(zone(mine), "Europe/Berlin");
    // This account saves no zone in either pass, so "UTC" is what it lists without a choice of its
    // own. It would read "Europe/Berlin" if the first account's change leaked over.
    EXPECT_EQ(zone(settings(base, "HOAPI_UserSettings_ListMySettings", other, "tok2")), "UTC")
        << "another account keeps its own";
    // A known user with a wrong token is refused in both ways a client may look at: the HTTP
    // status and the code in p2.
    long status = 0;
    const FakeEnvelope stranger = settings(base, "HOAPI_UserSettings_ListMySettings", kUser, "wrong", {}, &status);
    EXPECT_EQ(status, 401);
    EXPECT_EQ(stranger.p2, "200003");
  }
}

// The working time zone is one setting: the settings page lists the zone the
// calendars are laid out in, a zone saved there is the calendars' (and their
// sync names the change), and a zone chosen for the calendars is the
// settings'. A settings page that listed another zone than the calendars'
// made the month move every event by the difference at its next reload.
TEST_F(LocalServicesTest, TheSettingsAndTheCalendarsShareOneWorkingZone) {
  // Posts one operation as kUser. The path is given apart from the operation because the settings
  // and the calendar operations live under different prefixes of the same port.
  const auto send = [](const std::string& base, const std::string& path, const std::string& op, FakeTexts p3 = {},
                       FakeRows p4 = {}) {
    FakeEnvelope request;
    request.req = op;
    request.p1 = kUser;
    request.p2 = "tok";
    request.p3 = std::move(p3);
    request.p4 = std::move(p4);
    return FakeEnvelope::from_json(post(base + path + op, request.to_json()).body).value_or(FakeEnvelope{});
  };
  const auto settings_zone = [&](const std::string& base) {
    for (const auto& row : send(base, "/api/usersettings/", "HOAPI_UserSettings_ListMySettings").p4) {
      if (row.size() == 3 && row[0] == "horlane" && row[1] == "working_time_zone") return row[2];
    }
    return std::string("(none)");
  };
  const auto calendar_zone = [&](const std::string& base) {
    const FakeEnvelope reply = send(base, "/api/horlane/", "HAPI_GetWorkingTimeZone");
    return reply.p3.empty() ? std::string("(none)") : reply.p3[0];
  };
  // Counts the working zone changes of kUser by reading the sync log inside the running services,
  // without a request. Each comparison adds 0 or 1 to the sum.
  const auto zone_changes = [](LocalServices& services) {
    int n = 0;
    for (const auto& change : services.calendar->sync_log().changes()) {
      n += change.entity == "working_timezone" && change.user == kUser;
    }
    return n;
  };
  for (const bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "after a restart" : "live");
    LocalServicesOptions options{0, database, {{kUser, "tok"}}};
    // Runs again at the second start and sets Berlin once more. The checks after the restart still
    // expect New York, so a stored choice has to win over what is prepared here.
    options.prepare = [](LocalServices& s) { s.calendar->set_working_zone(kUser, {"Europe/Berlin", "Europe/Berlin"}); };
    std::string error;
    auto services = start_local_services(options, error);
    ASSERT_TRUE(services) << error;
    const std::string base = services->base_url();
    if (!restarted) {
      EXPECT_EQ(settings_zone(base), "Europe/Berlin") << "the settings list the calendars' zone";
      // The preparation may already have left a change in the log, so the test counts from this
      // value and not from zero.
      const int before = zone_changes(*services);
      const FakeEnvelope set = send(base, "/api/usersettings/", "HOAPI_UserSettings_BatchSetMySettings",
                                    {"88888888-8888-4888-8888-888888888888"},
                                    {{"horlane", "working_time_zone", "Asia/Tokyo"}});
      ASSERT_EQ(set.p1, "Success") << set.to_json();
      EXPECT_EQ(calendar_zone(base), "Asia/Tokyo") << "a zone saved in the settings is the calendars'";
      EXPECT_EQ(zone_changes(*services), before + 1) << "the calendars' sync names the change once";
      // Sent under a new operation id, so it cannot be taken for a repeat of the first save. The
      // count may stay at before + 1 only because the zone itself is found unchanged.
      send(base, "/api/usersettings/", "HOAPI_UserSettings_BatchSetMySettings",
           {"99999999-9999-4999-8999-999999999999"}, {{"horlane", "working_time_zone", "Asia/Tokyo"}});
      EXPECT_EQ(zone_changes(*services), before + 1) << "saving the same zone again changes nothing";
      // The last of three zones: Berlin from the preparation, Tokyo through the settings, New York
      // through the calendars. It is the one both reads below must give, live and after the
      // restart.
      const FakeEnvelope chosen = send(base, "/api/horlane/", "HAPI_SetWorkingTimeZone",
                                       {"America/New_York", "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa"});
      ASSERT_EQ(chosen.p1, "Success") << chosen.to_json();
    }
    // These two reads run in both passes. In the second pass nothing has been sent before them, so
    // the value comes from the database alone.
    EXPECT_EQ(calendar_zone(base), "America/New_York");
    EXPECT_EQ(settings_zone(base), "America/New_York") << "a zone chosen for the calendars is the settings'";
  }
}

// Every operation a page sends is answered, not refused as unknown.
TEST_F(LocalServicesTest, ThePagesOperationsAreAnswered) {
  // Checks that the names are known, not that the requests succeed. They carry neither texts nor
  // rows, so an operation may still turn one down for its content; a 404 or the words "Unknown
  // operation" are what fails the test.
  std::string error;
  auto services = start_local_services({0, database, {{kUser, "tok"}}}, error);
  ASSERT_TRUE(services) << error;
  const struct {
    const char* path;
    const char* op;
  } operations[] = {
      {"/api/usersettings/", "HOAPI_UserSettings_ListMySettings"},
      {"/api/usersettings/", "HOAPI_UserSettings_BatchSetMySettings"},
      {"/api/horlane/", "HAPI_ListMyEffectiveReminders"},
      {"/api/horlane/", "HAPI_SetEventReminders"},
  };
  for (const auto& [path, op] : operations) {
    SCOPED_TRACE(op);
    FakeEnvelope request;
    request.req = op;
    request.p1 = kUser;
    request.p2 = "tok";
    const auto reply = post(services->base_url() + path + op, request.to_json());
    EXPECT_NE(reply.status, 404) << reply.body;
    EXPECT_EQ(reply.body.find("Unknown operation"), std::string::npos) << reply.body;
  }
}

// Sends one feedback request to two runs over the same database. The record must stay single while
// the number of times it was delivered goes up.
TEST_F(LocalServicesTest, AFeedbackRequestIsKeptOnceAlsoWhenSentAgainAfterARestart) {
  FakeEnvelope request;
  request.req = "HAPI_SubmitFeedback";
  request.p1 = kUser;
  request.p2 = "tok";
  // The last text is the operation id, by which the deliveries are looked up below. The request is
  // built once, so the second run sends exactly the same one.
  request.p3 = {"bug", "Crash", "It crashed.", "tavik-client-cal", "tavik-client-cal", "2.4.4", "linux", "", kOperation};
  // The counter doubles as the expected number of records before sending: 0 in the first run, 1 in
  // the second. After sending there is 1 record in both runs, with 1 and then 2 deliveries, so the
  // delivery count is kept across the restart as well.
  for (std::size_t run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    std::string error;
    auto services = start_local_services(LocalServicesOptions{0, database, {{kUser, "tok"}}}, error);
    ASSERT_TRUE(services) << error;
    // The first run's request comes back with the journal's replay.
    EXPECT_EQ(services->feedback->records().size(), run);
    const auto reply = FakeEnvelope::from_json(post(services->base_url() + "/api/horlane/HAPI_SubmitFeedback",
                                                    request.to_json()).body);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->p2, "200000");
    EXPECT_EQ(reply->p3.size(), 12u);
    EXPECT_EQ(services->feedback->records().size(), 1u);
    EXPECT_EQ(services->feedback->deliveries(kOperation), run + 1);
  }
}

// An armed failure refuses the operation before any service sees it, and
// only while its file exists.
TEST_F(LocalServicesTest, AnArmedFailureRefusesTheOperationWithoutApplyingIt) {
  namespace fs = std::filesystem;
  const fs::path down = dir / "down";
  LocalServicesOptions options{0, database, {{kUser, "tok"}}};
  // Ties an operation to a file path. The file does not exist yet when the services start;
  // creating and removing it later switches the failure on and off without a restart.
  options.answer_failures = {{"HAPI_SubmitFeedback", down}};
  std::string error;
  auto services = start_local_services(options, error);
  ASSERT_TRUE(services) << error;
  const auto submit = [&](const std::string& uuid) {
    FakeEnvelope request;
    request.req = "HAPI_SubmitFeedback";
    request.p1 = kUser;
    request.p2 = "tok";
    request.p3 = {"bug", "Crash", "It crashed.", "tavik-client-cal", "tavik-client-cal", "2.4.4", "linux", "", uuid};
    return post(services->base_url() + "/api/horlane/HAPI_SubmitFeedback", request.to_json(), 30000);
  };
  // Opening the stream is enough to create the file, and its content stays empty: existence alone
  // arms the failure.
  std::ofstream(down).close();
  EXPECT_EQ(submit(kOperation).status, 503);
  EXPECT_EQ(services->feedback->records().size(), 0u) << "a refused request changed nothing";
  fs::remove(down);
  // Uses the operation id that was just refused. It must be taken as a first request, which shows
  // that the refusal did not mark the id as used: the records go from 0 to 1.
  const auto answered = submit(kOperation);
  EXPECT_EQ(answered.status, 200);
  EXPECT_EQ(services->feedback->records().size(), 1u);
}

// An armed change elsewhere: the next request finds the event retitled or
// deleted by its owner on another device, so a patch made against the
// version before is refused; the file goes, and the change is kept like any
// other across a restart.
TEST_F(LocalServicesTest, AnArmedChangeElsewhereComesBeforeTheNextAnswerAndLastsAcrossARestart) {
  namespace fs = std::filesystem;
  // One run of the test body for each kind of change made elsewhere. The title and the version are
  // what the event must show afterwards.
  struct Case {
    const char* name;
    // A pointer to the option that holds the control file's path, so one test body can arm either
    // the retitle or the deletion.
    fs::path LocalServicesOptions::*control;
    const char* file;
    const char* refusal;  // the patch's
    std::optional<std::string> title;  // after; none: deleted
    const char* version;
  };
  // The control file's text says what to change. A retitle gives the present title on the first
  // line and the new one on the second; a deletion gives just the title to remove.
  const Case cases[] = {
      {"retitle", &LocalServicesOptions::event_retitle, "Boat trip\nMoved boat trip\n", "409001", "Moved boat trip", "2"},
      {"deletion", &LocalServicesOptions::event_deletion, "Boat trip\n", "404001", std::nullopt, ""},
  };
  const std::string calendar = "44444444-4444-4444-8444-444444444444", event = "ev-boat";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path control = dir / c.name;
    // A database for each case, so the second case starts without the first one's event and
    // kOperation is new to it.
    LocalServicesOptions options{0, (dir / (std::string(c.name) + ".sqlite")).string(), {{kUser, "tok"}}};
    // Member access binds tighter than the pointer-to-member operator, so this reads as
    // options.*(c.control) and sets the option the case picked.
    options.*c.control = control;
    options.prepare = [&](LocalServices& s) {
      // Rows have a fixed width and are filled by position; what is not set stays an empty text.
      // In the event row, text 6 is the title and text 23 the version, the two that are read back
      // further down.
      FakeTexts own(23);
      own[0] = calendar;
      s.calendar->add_calendar(kUser, own);
      FakeTexts row(36);
      row[0] = event;
      row[1] = calendar;
      row[4] = "confirmed";
      row[5] = "default";
      row[6] = "Boat trip";
      row[9] = "1767261600000";
      row[10] = "1767265200000";
      row[23] = "1";
      s.calendar->add_event(row);
    };
    // Takes the title from the services' own events, or nothing if the event is gone, which
    // compares directly with the case's optional title. The events are held in a local variable so
    // that the iterator stays valid while it is used.
    const auto title = [&](LocalServices& s) -> std::optional<std::string> {
      const auto events = s.calendar->events();
      const auto found = events.find(event);
      if (found == events.end()) return std::nullopt;
      return found->second[6];
    };
    std::string error;
    auto services = start_local_services(options, error);
    ASSERT_TRUE(services) << error;

    // Written after the start, so the change waits for the next request. The temporary stream is
    // closed at the end of this statement, which puts the whole text into the file before the
    // patch is posted.
    std::ofstream(control) << c.file;
    FakeEnvelope patch;
    patch.req = "HAPI_PatchEvent";
    patch.p1 = kUser;
    patch.p2 = "tok";
    patch.p3 = FakeTexts(23);
    patch.p3[0] = event;
    patch.p3[1] = calendar;
    patch.p3[2] = "Boat trip, made here";
    patch.p3[13] = "1";  // the version this client saw
    patch.p3[14] = kOperation;
    const auto reply = FakeEnvelope::from_json(
        post(services->base_url() + "/api/horlane/HAPI_PatchEvent", patch.to_json(), 30000).body);
    ASSERT_TRUE(reply);
    // The patch names version 1. After the retitle the event is at version 2 and the patch is
    // refused as a conflict; after the deletion there is no event left to patch. In neither case
    // may the title sent by the patch appear.
    EXPECT_EQ(reply->p2, c.refusal) << "the change made elsewhere came first";
    EXPECT_EQ(title(*services), c.title);
    // The services remove the control file once they have acted on it, so the change is made a
    // single time and does not come back with the request after.
    EXPECT_FALSE(fs::exists(control));

    // The old services have to be gone before the new ones open the same database. A plain
    // assignment would start the new ones first and destroy the old ones afterwards.
    services.reset();
    services = start_local_services(options, error);
    ASSERT_TRUE(services) << error;
    // The preparation has just added the event again with its first title at version 1, and the
    // control file no longer exists. The retitle or deletion can therefore only come from what was
    // stored.
    EXPECT_EQ(title(*services), c.title);
    if (c.title) EXPECT_EQ(services->calendar->events()[event][23], c.version);
  }
}

// A held answer: the change is stored before the wait, and removing the file
// lets the answer go. Unarmed (no file), the same operation is answered at
// once.
TEST_F(LocalServicesTest, AnArmedHoldKeepsTheAnswerButNotTheChange) {
  namespace fs = std::filesystem;
  using namespace std::chrono_literals;
  // The first file holds the answer back while it exists. The second is written by the services
  // beside it, under the same name with ".arrived" added, when a held request has come in.
  const fs::path gate = dir / "gate", arrived = dir / "gate.arrived";
  LocalServicesOptions options{0, database, {{kUser, "tok"}}};
  options.answer_holds = {{"HAPI_SubmitFeedback", gate}};
  std::string error;
  auto services = start_local_services(options, error);
  ASSERT_TRUE(services) << error;
  const auto submit = [&](const std::string& uuid) {
    FakeEnvelope request;
    request.req = "HAPI_SubmitFeedback";
    request.p1 = kUser;
    request.p2 = "tok";
    request.p3 = {"bug", "Crash", "It crashed.", "tavik-client-cal", "tavik-client-cal", "2.4.4", "linux", "", uuid};
    return FakeEnvelope::from_json(post(services->base_url() + "/api/horlane/HAPI_SubmitFeedback", request.to_json(),
                                        30000).body);
  };

  // Sent while the gate file is missing: the answer comes straight away and no arrival is noted,
  // even though a hold is configured for this operation.
  const auto unarmed = submit(kOperation);
  ASSERT_TRUE(unarmed);
  EXPECT_EQ(unarmed->p2, "200000");
  EXPECT_FALSE(fs::exists(arrived));

  std::ofstream(gate).close();
  // The request blocks until the gate goes, so it needs a thread of its own; a deferred task would
  // not start before get(). The new operation id makes it a second record. The future is declared
  // after the services and is thus destroyed first, and its destructor waits for the request to
  // end.
  auto held = std::async(std::launch::async, submit, std::string("44444444-4444-4444-8444-444444444444"));
  // Polls for the arrival file up to a limit, so a request that does not get through fails the
  // test instead of hanging it. Without this wait the checks below could run before the request
  // had reached the services.
  const auto wait_end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!fs::exists(arrived) && std::chrono::steady_clock::now() < wait_end) std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(fs::exists(arrived)) << "the held request never arrived";
  std::ifstream named(arrived);
  std::string operation;
  std::getline(named, operation);
  EXPECT_EQ(operation, "HAPI_SubmitFeedback");
  // One record from the unarmed request and one from the held request, which is stored although
  // its client is still waiting.
  EXPECT_EQ(services->feedback->records().size(), 2u) << "the change waits with its answer";
  // A wait of zero only asks whether the result is ready. A timeout here means that the answer has
  // not come back yet.
  EXPECT_EQ(held.wait_for(0s), std::future_status::timeout) << "answered while the file exists";
  // The gate must go before get() is called, because get() blocks until the held answer arrives.
  fs::remove(gate);
  const auto released = held.get();
  ASSERT_TRUE(released);
  EXPECT_EQ(released->p2, "200000");
}

// Checks that a signed-in account finds the demo habits, though the test adds none itself, and
// that the month view brings their cells along.
TEST_F(LocalServicesTest, BootstrapServesTheDemoHabitsWithAMonthOfCells) {
  std::string error;
  auto services = start_local_services({0, database, {{kUser, "tok"}}}, error);
  ASSERT_TRUE(services) << error;
  const FakeEnvelope reply = call(services->base_url(), "HAPI_GetMyWellbeingBootstrap", "", "", R"({"view":"month"})");
  ASSERT_EQ(reply.p1, "Success") << reply.to_json();
  std::size_t habits = 0;
  // The first text of a row tells its kind, and the rows of all kinds come together in p4. Only
  // the habits are counted here.
  for (const auto& row : reply.p4) habits += row[0] == "habit";
  const std::size_t demo = demo_wellbeing_habits().size() + demo_answer_habits().size();
  EXPECT_EQ(habits, demo);
  // The first section of p5 is one flat list of cells, 30 for a habit in the month view. Three
  // habits, for instance, would give 90.
  EXPECT_EQ(reply.p5[0].size(), 30 * demo);
}

// Both demo accounts work in the demo's zone, so their wellbeing counts its
// days there too: just after midnight in Berlin, while UTC is still on the
// day before, today is Berlin's new day and an answer given now is today's.
TEST_F(LocalServicesTest, TheDemoAccountsWellbeingCountsItsDaysInTheirWorkingZone) {
  auto services = start_seeded_with_both_demo_accounts_signed_in();
  ASSERT_TRUE(services);
  const std::string demo = services->demo->user_uuid, other = services->demo->sharer_uuid;
  using namespace std::chrono;
  // 00:30 on 1 January 2027 in Berlin.
  const std::int64_t now_ms =
      duration_cast<milliseconds>((date::sys_days{date::year{2026} / 12 / 31} + 23h + 30min).time_since_epoch()).count();
  // The moment is 23:30 UTC on 31 December 2026; Berlin is one hour ahead in winter, so it is
  // 00:30 on 1 January there. The writing and the reading side take their time separately, and
  // both must be set or they could disagree about which day it is.
  services->wellbeing->set_server_now_ms(now_ms);
  services->wellbeing_reads->set_server_now_ms(now_ms);
  // Chooses the token that goes with the user, so a call cannot mix one account's id with the
  // other's session. It knows only the two demo accounts.
  const auto as = [&](const std::string& user, const std::string& op, const std::string& generation,
                      const std::string& operation, const std::string& payload) {
    return call(services->base_url(), op, generation, operation, payload,
                user == demo ? "demo-token" : "other-token", nullptr, user);
  };
  // The body of a row is JSON kept as text. "(none)" stands for a body without a zone, so such a
  // row fails the comparison with a readable value.
  const auto zone_of = [](const FakeTexts& row) {
    return nlohmann::json::parse(row.at(record_column::body)).value("time_zone", std::string("(none)"));
  };

  for (const std::string& user : {demo, other}) {
    // The calendars' zone is checked first, as the rest of the test compares the wellbeing's zone
    // with it.
    ASSERT_EQ(services->calendar->working_zone(user).at(0), kDemoZone);
    const FakeEnvelope boot = as(user, "HAPI_GetMyWellbeingBootstrap", "", "", R"({"view":"month"})");
    ASSERT_EQ(boot.p1, "Success") << boot.to_json();
    std::size_t settings = 0;
    for (const auto& row : boot.p4) {
      // Settings and policies are the rows checked for a zone here; other kinds are passed over.
      // The settings are counted because a reply without such rows would otherwise pass with
      // nothing compared. Policies are not counted.
      if (row.at(record_column::kind) != "settings" && row.at(record_column::kind) != "policy") continue;
      settings += row.at(record_column::kind) == "settings";
      EXPECT_EQ(zone_of(row), kDemoZone) << row.at(record_column::kind) << " " << row.at(record_column::uuid);
    }
    EXPECT_EQ(settings, 1u);
    // The second text of a Bootstrap's p3 is the generation, which the calls after it have to
    // name.
    const FakeEnvelope automation = as(user, "HAPI_GetMyAffirmationAutomation", boot.p3.at(1), "", "{}");
    ASSERT_EQ(automation.p4.size(), 1u) << automation.to_json();
    EXPECT_EQ(zone_of(automation.p4[0]), kDemoZone);
  }

  // The demo's first habit: today, worked out from the service's clock in its
  // policy's zone as the program works it out, is Berlin's date.
  const FakeEnvelope boot = as(demo, "HAPI_GetMyWellbeingBootstrap", "", "", R"({"view":"month"})");
  const std::string walk = demo_wellbeing_habits().front();
  std::string policy_zone;
  // Policies point to their habit through the parent id. The zone is taken from the policy of this
  // one habit, not from the account's settings.
  for (const auto& row : boot.p4) {
    if (row.at(record_column::kind) == "policy" && row.at(record_column::parent_uuid) == walk) policy_zone = zone_of(row);
  }
  ASSERT_FALSE(policy_zone.empty());
  // The eighth text is the service's clock in milliseconds, sent as text. It is turned into local
  // time in the policy's zone before being cut down to a day: 00:30 in Berlin gives 2027-01-01,
  // while cutting the UTC time would give 2026-12-31.
  const date::zoned_time service_now{policy_zone, date::sys_time<milliseconds>(milliseconds(std::stoll(boot.p3.at(7))))};
  EXPECT_EQ(date::format("%F", date::floor<date::days>(service_now.get_local_time())), "2027-01-01");

  // A yes given now is today's: its day's cell is met, not a day to come.
  const std::string entry = FakeWellbeingModel::derive_entry_uuid(demo, "day", walk, "2027-01-01");
  const FakeEnvelope put = as(demo, "HAPI_PutWellbeingHabitLog", boot.p3.at(1), kOperation,
                              R"({"action":"put","entry":{"boolean":true,"date":"2027-01-01","habit_uuid":")" + walk +
                                  R"(","kind":"day","uuid":")" + entry + R"("},"expected_version":0,"habit_uuid":")" +
                                  walk + R"("})");
  ASSERT_EQ(put.p1, "Success") << put.to_json();
  std::string state;
  // A cell has its habit first, its date second and its state fifth. If no cell matches, the state
  // stays empty and the comparison below fails.
  for (const auto& cell : put.p5[0]) {
    if (cell.at(0) == walk && cell.at(1) == "2027-01-01") state = cell.at(4);
  }
  EXPECT_EQ(state, "success") << put.to_json();
}

// Writes one answer for a demo habit and then reads it back through the operations that list
// policies and logs.
TEST_F(LocalServicesTest, TheDemoHabitsPolicyHistoryAndLogsAreListed) {
  std::string error;
  auto services = start_local_services({0, database, {{kUser, "tok"}}}, error);
  ASSERT_TRUE(services) << error;
  const std::string generation = services->wellbeing->model().generation();
  const std::string habit = demo_wellbeing_habits()[0];
  const std::string entry = FakeWellbeingModel::derive_entry_uuid(kUser, "day", habit, "2024-03-05");
  // Gives the log listing below something to find. The date is fixed and far back, so the result
  // does not depend on the day the test runs.
  const FakeEnvelope put = call(services->base_url(), "HAPI_PutWellbeingHabitLog", generation, kOperation,
                                R"({"action":"put","entry":{"date":"2024-03-05","habit_uuid":")" + habit +
                                    R"(","kind":"day","uuid":")" + entry +
                                    R"("},"expected_version":0,"habit_uuid":")" + habit + R"("})");
  ASSERT_EQ(put.p1, "Success") << put.to_json();

  const FakeEnvelope policies = call(services->base_url(), "HAPI_ListWellbeingHabitPolicies", generation, "",
                                     R"({"cursor":"","habit_uuid":")" + habit + R"(","limit":100})");
  ASSERT_EQ(policies.p1, "Success") << policies.to_json();
  ASSERT_EQ(policies.p4.size(), 1u);
  EXPECT_EQ(policies.p4[0][0], "policy");

  // The range spans two days but only the first has an entry, so a single row is expected,
  // carrying the entry id that was sent.
  const FakeEnvelope logs = call(services->base_url(), "HAPI_ListMyWellbeingHabitLogs", generation, "",
                                 R"({"cursor":"","from_date":"2024-03-05","habit_uuids":[")" + habit +
                                     R"("],"include_deleted":true,"limit":100,"to_date":"2024-03-06"})");
  ASSERT_EQ(logs.p1, "Success") << logs.to_json();
  ASSERT_EQ(logs.p4.size(), 1u);
  EXPECT_EQ(logs.p4[0][1], entry);

  // Habit reads carry the timers section and the service's real clock.
  const FakeEnvelope read = call(services->base_url(), "HAPI_GetMyWellbeingHabit", generation, "",
                                 R"({"habit_uuids":[")" + habit + R"("]})");
  ASSERT_EQ(read.p3.size(), 9u) << read.to_json();
  EXPECT_NE(read.p3[8].find("\"timers\""), std::string::npos);
  // The time is in milliseconds; the bound falls in November 2023. A clock that starts at zero or
  // counts seconds would stay far below it.
  EXPECT_GT(std::stoll(read.p3[7]), 1'700'000'000'000);
}

// Ends the sessions from inside the running services and checks that a token which worked a moment
// ago is refused.
TEST_F(LocalServicesTest, EndingEverySessionRefusesTheirRequestsUntilSignedInAgain) {
  std::string error;
  auto services = start_local_services({0, database, {{kUser, "tok"}}}, error);
  ASSERT_TRUE(services) << error;
  const auto bootstrap = [&] {
    long status = 0;
    const FakeEnvelope reply =
        call(services->base_url(), "HAPI_GetMyWellbeingBootstrap", "", "", R"({"view":"month"})", "tok", &status);
    return std::pair{reply.p2, status};
  };
  EXPECT_EQ(bootstrap().second, 200);
  services->end_every_session();
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // arguments.
  EXPECT_EQ(bootstrap(), (std::pair<std::string, long>{"200003", 401}));
  // The same token works again once it is signed in, so ending a session forgets the token and
  // does not bar it.
  services->calendar->sign_in(kUser, "tok");
  EXPECT_EQ(bootstrap().second, 200);
}

// Walks one device through sign-in, blocking and a restart, and follows the exchange of an
// identity session for a calendar one.
TEST_F(LocalServicesTest, IdentityOperationsAnswerAndASignedInDeviceIsListedAcrossARestart) {
  // Identity operations share a single path and are told apart by the name in the envelope alone.
  // User and token stay empty for operations that come before a sign-in.
  const auto identity_call = [](const std::string& base, const std::string& op, FakeTexts p3, FakeRows p4 = {},
                                const std::string& user = {}, const std::string& token = {}) {
    FakeEnvelope request;
    request.req = op;
    request.p1 = user;
    request.p2 = token;
    request.p3 = std::move(p3);
    request.p4 = std::move(p4);
    return FakeEnvelope::from_json(post(base + "/api", request.to_json()).body).value_or(FakeEnvelope{});
  };
  LocalServicesOptions options{0, database, {}};
  options.prepare = [](LocalServices& s) { s.identity->add_account("a@b.c", "pw", "active"); };
  std::string error;
  auto services = start_local_services(options, error);
  ASSERT_TRUE(services) << error;
  const std::string base = services->base_url();
  EXPECT_EQ(identity_call(base, "EAAPI_RequestPasswordReset", {"a@b.c", "en"}).p1, "Success");

  // The device a client presents at sign-in. Its second text, the install id, is what the device
  // list shows as device_id.
  const FakeRows device = {{"{}", "install-1", "Desktop linux", "desktop", "linux", "2.4.4", "machine", "client"}};
  const FakeEnvelope login = identity_call(base, "EAAPI_Login", {"a@b.c", "pw", "tavik-horlane"}, device);
  ASSERT_EQ(login.p1, "Success") << login.to_json();
  // The login answers with the token in the first text and the user in the third; the calls that
  // follow need both.
  const std::string token = login.p3[0], user = login.p3[2];
  // Asks for the base URL afresh at every call, because it is used again after the restart, when
  // the port may be another one. With no device listed it returns the whole reply, so a failed
  // check shows what came back.
  const auto listed = [&] {
    const FakeEnvelope reply = identity_call(services->base_url(), "EAAPI_ListDevices", {}, {}, user, token);
    return reply.p4.empty() ? std::string("none: " + reply.to_json()) : reply.p4[0][0];
  };
  EXPECT_NE(listed().find("\"device_id\":\"install-1\""), std::string::npos) << listed();
  EXPECT_EQ(identity_call(base, "EAAPI_BlockDevice", {"install-1"}, {}, user, token).p1, "Success");
  EXPECT_EQ(identity_call(base, "EAAPI_RecordDesktopAnalytics", {"{}"}).p1, "Success");

  // The hub's session serves the calendar until it is signed out.
  const auto hub_call = [&](const std::string& op, FakeTexts p3, const std::string& p1, const std::string& p2) {
    FakeEnvelope request;
    request.req = op;
    request.p1 = p1;
    request.p2 = p2;
    request.p3 = std::move(p3);
    return FakeEnvelope::from_json(post(base + "/api/auth/" + op, request.to_json()).body).value_or(FakeEnvelope{});
  };
  // The identity token travels as a text and p1 and p2 stay empty, as there is no calendar session
  // yet. The answer's first text is the new token.
  const FakeEnvelope exchange = hub_call("HOAPI_Auth_ExchangeIdentitySession", {token}, "", "");
  ASSERT_EQ(exchange.p1, "Success") << exchange.to_json();
  const std::string hub_token = exchange.p3[0];
  // Asks the calendar directly before and after signing out, so the test sees the session itself
  // end and not just a "Success" in the answer.
  EXPECT_TRUE(services->calendar->accepts(user, hub_token));
  EXPECT_EQ(hub_call("HOAPI_Auth_SignOut", {"request-1"}, user, hub_token).p1, "Success");
  EXPECT_FALSE(services->calendar->accepts(user, hub_token));

  // The journal brings the device and its state back.
  services.reset();
  services = start_local_services(options, error);
  ASSERT_TRUE(services) << error;
  // The user and token from before the restart are used again, and the device must still be marked
  // as blocked.
  EXPECT_NE(listed().find("\"device_state\":\"blocked\""), std::string::npos) << listed();
}

// The calendar session's exchange answers with the device the client
// presented, under the id the device list gives it: the client finds its own
// row there, once, whether the sign-in listed the device or only the exchange.
TEST_F(LocalServicesTest, TheExchangedSessionsDeviceIsTheOneListedRowOfThatDevice) {
  // Signs the account in while presenting the given device.
  const auto login = [](const std::string& api, const FakeRows& presented) {
    return post_envelope(api, {.req = "EAAPI_Login", .p3 = {"a@b.c", "pw", "tavik-horlane"}, .p4 = presented})
        .envelope;
  };
  // Two devices of one account that differ in their install id and machine name, so a row can be
  // matched to one of them by its id.
  const FakeRows device = {{"{}", "install-7", "Desktop linux", "desktop", "linux", "2.4.4", "machine", "client"}};
  const FakeRows other = {{"{}", "install-9", "Desktop linux", "desktop", "linux", "2.4.4", "laptop", "client"}};
  struct Case {
    const char* name;
    bool log_in_first;
  };
  // In the first case the device is already listed when the exchange comes; in the second the
  // exchange is the first time it is seen. Both must end with the same list.
  for (const Case& c : {Case{"signed in with the password", true}, Case{"signed in by the exchange only", false}}) {
    SCOPED_TRACE(c.name);
    LocalServicesOptions options{0, database + (c.log_in_first ? ".login" : ".exchange"), {}};
    options.prepare = [](LocalServices& s) { s.identity->add_account("a@b.c", "pw", "active"); };
    std::string error;
    auto services = start_local_services(options, error);
    ASSERT_TRUE(services) << error;
    const std::string api = services->base_url() + "/api";
    // Another device of the account is listed beside this one.
    ASSERT_EQ(login(api, other).p1, "Success");
    // In the second case the token comes from signing in with the other device again. The device
    // under test is thus unknown until the exchange presents it.
    const FakeEnvelope signed_in = login(api, c.log_in_first ? device : other);
    ASSERT_EQ(signed_in.p1, "Success") << signed_in.to_json();
    const std::string token = signed_in.p3[0], user = signed_in.p3[2];

    const FakeEnvelope exchange =
        post_envelope(api + "/auth/HOAPI_Auth_ExchangeIdentitySession",
                      {.req = "HOAPI_Auth_ExchangeIdentitySession", .p3 = {token}, .p4 = device})
            .envelope;
    ASSERT_EQ(exchange.p1, "Success") << exchange.to_json();
    ASSERT_GE(exchange.p3.size(), 6u);
    // The sixth text holds the device as JSON, which is why the size is checked first.
    const auto mine = nlohmann::json::parse(exchange.p3[5]);
    EXPECT_EQ(mine.value("device_install_id", ""), "install-7");

    const FakeEnvelope listed = post_envelope(api, {.req = "EAAPI_ListDevices", .p1 = user, .p2 = token}).envelope;
    ASSERT_EQ(listed.p1, "Success") << listed.to_json();
    int marked = 0;
    for (const auto& row : listed.p4) {
      ASSERT_FALSE(row.empty());
      // The two fallbacks differ on purpose of the comparison: if both sides lacked the id, an
      // empty text would be compared with "?" and the row would not count as a match.
      if (nlohmann::json::parse(row[0]).value("device_id", "") == mine.value("device_id", "?")) ++marked;
    }
    // Two devices, two rows. In the second case the other device has signed in twice and must
    // still be listed once.
    EXPECT_EQ(listed.p4.size(), 2u) << listed.to_json();
    EXPECT_EQ(marked, 1) << exchange.p3[5] << " in " << listed.to_json();
  }
}

// No mail leaves the machine: the codes a new account and a forgotten
// password need are appended to the mailbox file, once each, as they are sent.
TEST_F(LocalServicesTest, CodesAreMailedToTheMailboxFileOnceAndTheirAccountsUseThem) {
  const auto identity_call = [](const std::string& base, const std::string& op, FakeTexts p3,
                                const std::string& user = {}, const std::string& token = {}) {
    FakeEnvelope request;
    request.req = op;
    request.p1 = user;
    request.p2 = token;
    request.p3 = std::move(p3);
    return FakeEnvelope::from_json(post(base + "/api", request.to_json()).body).value_or(FakeEnvelope{});
  };
  // Reads the file anew at each call. If it does not exist yet, the stream yields no lines and the
  // list is empty, which the first check relies on.
  const auto mail = [&] {
    std::vector<std::string> lines;
    std::ifstream in(dir / "mailbox");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  };
  // "... to <e-mail>: <what> <value>": the value of the last line.
  const auto last_value = [&] {
    // Takes what follows the last space, so a line ending in "verification code 123456" gives
    // "123456". This works because neither a code nor a link contains a space.
    const auto lines = mail();
    return lines.empty() ? std::string() : lines.back().substr(lines.back().rfind(' ') + 1);
  };
  // A plain GET for opening the mailed link; the envelope helpers only post.
  const auto get = [](const std::string& url) {
    CurlReply reply;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect_curl_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    // The option is read as a long from a variable argument list, so the suffix is needed for the
    // type to match. The request ends after five seconds at the latest.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 5000L);
    curl_easy_perform(curl);
    // Has to come before the cleanup, which frees the handle that holds the status.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_easy_cleanup(curl);
    return reply;
  };
  LocalServicesOptions options{0, database, {}};
  options.mailbox = dir / "mailbox";
  // This account is already active and serves for the password reset. The one that needs a
  // verification code is created by request below.
  options.prepare = [](LocalServices& s) { s.identity->add_account("old@b.c", "old-password", "active"); };
  std::string error;
  auto services = start_local_services(options, error);
  ASSERT_TRUE(services) << error;
  // Not const, because the restart at the end may bring another port.
  std::string base = services->base_url();

  const FakeEnvelope created = identity_call(base, "EAAPI_CreateAccount", {"new@b.c", "pw-12345678"});
  ASSERT_EQ(created.p1, "Success") << created.to_json();
  const std::string token = created.p3[0], user = created.p3[2], refresh = created.p3[10];
  EXPECT_TRUE(mail().empty()) << "no code before the account's details are complete";
  // The row is sent at its full width with just the first two texts filled. Completing these
  // details is what sends the first mail.
  FakeTexts details(11);
  details[0] = "New";
  details[1] = "Person";
  ASSERT_EQ(identity_call(base, "EAAPI_CompleteAccountIdentity", details, user, token).p1, "Success");
  ASSERT_EQ(mail().size(), 1u);
  EXPECT_NE(mail()[0].find(" to new@b.c: verification code "), std::string::npos) << mail()[0];
  const std::string code = last_value();
  ASSERT_EQ(code.size(), 6u) << mail()[0];
  ASSERT_EQ(identity_call(base, "EAAPI_RequestEmailVerification", {"request-1"}, user, token).p1, "Success");
  ASSERT_EQ(mail().size(), 2u);
  EXPECT_EQ(last_value(), code) << "a resent mail repeats the code, so the first one still works";
  // Verifies with the user id, the code and the refresh token from the account's creation, and
  // without a session in p1 and p2.
  const FakeEnvelope verified = identity_call(base, "EAAPI_VerifyAccount", {user, code, "", refresh});
  EXPECT_EQ(verified.p1, "Success") << verified.to_json();

  // A reset of an unknown address mails nothing; a known one gets a link
  // whose page sets the password once.
  ASSERT_EQ(identity_call(base, "EAAPI_RequestPasswordReset", {"nobody@b.c", "r-1"}).p1, "Success");
  EXPECT_EQ(mail().size(), 2u);
  ASSERT_EQ(identity_call(base, "EAAPI_RequestPasswordReset", {"old@b.c", "r-2"}).p1, "Success");
  ASSERT_EQ(mail().size(), 3u);
  const std::string link = last_value();
  // Searching backwards from position 0 can match only at the very start, which makes this a test
  // for the prefix. The link must carry the running service's own base URL to be of use.
  ASSERT_EQ(link.rfind(base + "/reset-password?code=", 0), 0u) << mail()[2];
  const std::string reset_code = link.substr(link.find('=') + 1);
  // Opening the page does not use up the code: the form posted next still works with it.
  const CurlReply form = get(link);
  EXPECT_EQ(form.status, 200);
  EXPECT_NE(form.body.find("name=\"password\""), std::string::npos) << form.body;
  // The body is form-encoded, where a plus is a space and %21 an exclamation mark. The new
  // password is therefore "new pass!", the one used to sign in below.
  EXPECT_EQ(post(base + "/reset-password", "code=" + reset_code + "&password=new+pass%21").status, 200);
  EXPECT_EQ(post(base + "/reset-password", "code=" + reset_code + "&password=again").status, 404)
      << "a link is used once";
  // Also shows that the second post changed nothing, since the password from the first one still
  // signs in.
  EXPECT_EQ(identity_call(base, "EAAPI_Login", {"old@b.c", "new pass!", "tavik-horlane"}).p1, "Success");

  // The journal's replay rebuilds the codes and the reset without mailing again.
  services.reset();
  services = start_local_services(options, error);
  ASSERT_TRUE(services) << error;
  base = services->base_url();
  // Three mails before the restart and three after it, although the codes were worked out again
  // from the stored requests.
  EXPECT_EQ(mail().size(), 3u);
  // The preparation has added this account again with its old password, so the reset has to be
  // applied on top of it.
  EXPECT_EQ(identity_call(base, "EAAPI_Login", {"old@b.c", "new pass!", "tavik-horlane"}).p1, "Success");
  EXPECT_EQ(identity_call(base, "EAAPI_Login", {"new@b.c", "pw-12345678", "tavik-horlane"}).p3.at(4),
            "pending_public_identity");
}

// Tries one start on a port in use and one on a database that cannot be opened. Both must give
// null and a message, not a half-started service.
TEST_F(LocalServicesTest, ThePortAndTheDatabaseMustBeUsable) {
  std::string error;
  auto first = start_local_services({0, database, {}}, error);
  ASSERT_TRUE(first) << error;
  // The first service was started with port 0, so the port it really got is read from behind the
  // last colon of its URL. That service stays alive to keep the port taken.
  const auto port = static_cast<std::uint16_t>(std::stoi(first->base_url().substr(first->base_url().rfind(':') + 1)));
  // Names another database, so the port is the only thing the two services would share.
  EXPECT_FALSE(start_local_services({port, (dir / "other.sqlite").string(), {}}, error));
  EXPECT_NE(error.find("cannot listen"), std::string::npos) << error;
  // Cleared so that the check on the next failure cannot pass with the message of this one.
  error.clear();
  // The folder in between is not created, so there is no place for the file. Port 0 rules out a
  // second conflict over the port.
  EXPECT_FALSE(start_local_services({0, (dir / "missing" / "state.sqlite").string(), {}}, error));
  EXPECT_FALSE(error.empty());
}

// The program itself: started, asked, stopped with SIGTERM and started again.
TEST_F(LocalServicesTest, TheProgramServesSessionsItWasGivenAndKeepsItsGeneration) {
  // Both runs get the same data folder, which is how the second finds the first one's generation.
  // A session is given as user and token joined by a colon.
  const std::vector<std::string> args = {"--port", "0", "--data", dir.string(), "--session", kUser + ":tok"};
  std::string generation;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const Program p = start_program(args);
    ASSERT_GT(p.pid, 0);
    ASSERT_FALSE(p.base_url.empty());
    const std::string read_payload = R"({"habit_uuids":[")" + kHabit + R"("]})";
    // The first answer names the generation to hold; it stays across restarts.
    const FakeEnvelope probe = call(p.base_url, "HAPI_GetMyWellbeingHabit", "", "", read_payload);
    // A read without a generation is refused with a code but still carries its nine texts, among
    // them the generation to use. Sending the same read again with it succeeds.
    ASSERT_EQ(probe.p3.size(), 9u) << probe.to_json();
    EXPECT_EQ(probe.p2, "219903");
    if (generation.empty()) generation = probe.p3[1];
    EXPECT_EQ(probe.p3[1], generation);
    EXPECT_EQ(call(p.base_url, "HAPI_GetMyWellbeingHabit", generation, "", read_payload).p1, "Success");
    long status = 0;
    EXPECT_EQ(call(p.base_url, "HAPI_GetMyWellbeingHabit", generation, "", read_payload, "other", &status).p2,
              "200003");
    EXPECT_EQ(status, 401);
    // Stopping must end the program with exit code 0. It also has to happen before the next run,
    // which uses the same folder.
    EXPECT_EQ(stop_program(p), 0);
  }
  // The argument has no colon between user and token. The program ends with exit code 2, unlike
  // the 0 of an orderly stop.
  const Program refused = start_program({"--session", "no-colon"});
  EXPECT_EQ(stop_program(refused), 2);
}

}  // namespace
}  // namespace tavik::testing

namespace tavik::testing {
namespace {

// The demo account answers the page controller's reads: a Bootstrap gives
// the sync position, a Sync from it names its own section with the same
// cursor, and a Sync naming another generation is refused.
TEST_F(LocalServicesTest, TheDemoAccountSyncsFromTheBootstrapPosition) {
  std::string error;
  auto services = start_local_services({0, database, {{kUser, "tok"}}}, error);
  ASSERT_TRUE(services) << error;
  const FakeEnvelope boot = call(services->base_url(), "HAPI_GetMyWellbeingBootstrap", "", "", R"({"view":"today"})");
  ASSERT_EQ(boot.p1, "Success") << boot.to_json();
  // The Bootstrap answers with the generation in the second text and the cursor in the fourth. A
  // Sync needs both to say where it continues from.
  const std::string generation = boot.p3.at(1);
  const std::string cursor = boot.p3.at(3);
  ASSERT_FALSE(cursor.empty());

  const FakeEnvelope sync = call(services->base_url(), "HAPI_SyncMyWellbeing", generation, "",
                                 R"({"cursor":")" + cursor + R"(","limit":100})");
  ASSERT_EQ(sync.p1, "Success") << sync.to_json();
  // Nothing was written since the Bootstrap, so the Sync ends where it started: the position and
  // the one to go on from are both the cursor that was sent.
  EXPECT_EQ(sync.p3.at(3), cursor);
  EXPECT_EQ(sync.p3.at(4), cursor);
  EXPECT_EQ(sync.p3.at(6), "current");
  // Compared as text and not as parsed JSON, so the order of the keys and the absence of spaces
  // count as well.
  EXPECT_EQ(sync.p3.at(8), R"({"sections":{"sync":{"complete":true,"next_cursor":")" + cursor + R"("}}})");

  // A well-formed id that belongs to no generation seen here. The code is the same one a wellbeing
  // read without a generation gets.
  const FakeEnvelope stale = call(services->base_url(), "HAPI_SyncMyWellbeing", "00000000-0000-4000-8000-000000000000",
                                  "", R"({"cursor":")" + cursor + R"(","limit":100})");
  EXPECT_EQ(stale.p2, "219903") << "a Sync of another generation starts over";
}

// The two demo accounts share one service but not their wellbeing: each
// reads and writes only its own habits, answers and journal, and the
// journal's search and completion follow what the account wrote.
TEST_F(LocalServicesTest, EachAccountKeepsItsOwnWellbeing) {
  // The habits, answers and journal of the first account come from the seeding; the second starts
  // without any, so whatever it lists in this test it wrote itself.
  auto services = start_seeded_with_both_demo_accounts_signed_in();
  ASSERT_TRUE(services);
  const std::string demo = services->demo->user_uuid, other = services->demo->sharer_uuid;
  const std::string base = services->base_url();
  const auto as = [&](const std::string& user, const std::string& op, const std::string& generation,
                      const std::string& operation, const std::string& payload) {
    return call(base, op, generation, operation, payload, user == demo ? "demo-token" : "other-token", nullptr, user);
  };
  // Collects the ids of the rows of one kind in the order of the reply, so results can be compared
  // as whole lists.
  const auto kinds = [](const FakeEnvelope& reply, const std::string& kind) {
    std::vector<std::string> uuids;
    for (const auto& row : reply.p4) {
      if (row.at(0) == kind) uuids.push_back(row.at(1));
    }
    return uuids;
  };

  const FakeEnvelope demo_boot = as(demo, "HAPI_GetMyWellbeingBootstrap", "", "", R"({"view":"month"})");
  ASSERT_EQ(demo_boot.p1, "Success") << demo_boot.to_json();
  const std::string generation = demo_boot.p3.at(1);
  EXPECT_EQ(kinds(demo_boot, "habit").size(), demo_wellbeing_habits().size() + demo_answer_habits().size());
  const FakeEnvelope other_boot = as(other, "HAPI_GetMyWellbeingBootstrap", "", "", R"({"view":"month"})");
  ASSERT_EQ(other_boot.p1, "Success") << other_boot.to_json();
  EXPECT_TRUE(kinds(other_boot, "habit").empty()) << "the second account sees none of the demo's habits";
  EXPECT_TRUE(other_boot.p5[0].empty()) << "nor their cells";
  ASSERT_EQ(kinds(other_boot, "settings").size(), 1u) << "it starts with settings of its own";
  // Both lists have to differ in their ids; equal ones would mean that the accounts share one
  // settings row.
  EXPECT_NE(kinds(other_boot, "settings"), kinds(demo_boot, "settings"));

  // The second account's new habit is its own, worked out up to today at once.
  const std::string today = date::format("%F", date::floor<date::days>(std::chrono::system_clock::now()));
  const std::string habit = "44444444-4444-4444-8444-444444444444";
  // The habit and its first policy are created in one request and refer to each other by the
  // habit's id. Both start today in UTC, the zone in which today was worked out, so a daily
  // schedule gives exactly one cell.
  const FakeEnvelope created = as(
      other, "HAPI_CreateWellbeingHabit", generation, "55555555-5555-4555-8555-555555555555",
      R"({"habit":{"uuid":")" + habit + R"(","title":"Stretch","start_date":")" + today +
          R"(","version":0},"policy":{"uuid":"66666666-6666-4666-8666-666666666666","habit_uuid":")" + habit +
          R"(","effective_from":")" + today + R"(","time_zone":"UTC","state":"active",)"
          R"("answer":["boolean","","","","","",[]],"schedule":["fixed","daily",0,[],[],[],0,0,"","",0],)"
          R"("goal":["boolean","","",true],"version":0}})");
  ASSERT_EQ(created.p1, "Success") << created.to_json();
  ASSERT_EQ(created.p5[0].size(), 1u) << "today's cell comes with the new habit";
  EXPECT_EQ(created.p5[0][0].at(1), today);
  const FakeEnvelope listed = as(other, "HAPI_ListMyWellbeingHabits", generation, "",
                                 R"({"cursor":"","limit":20,"search":"","status":"all"})");
  EXPECT_EQ(kinds(listed, "habit"), std::vector<std::string>{habit});
  // The search does not depend on case, as the next one shows, so "stretch" would find "Stretch"
  // if the account could see it. The empty result is due to the owner alone.
  EXPECT_TRUE(kinds(as(demo, "HAPI_ListMyWellbeingHabits", generation, "",
                       R"({"cursor":"","limit":20,"search":"stretch","status":"all"})"),
                    "habit")
                  .empty())
      << "the demo account does not find it";
  const FakeEnvelope meditate = as(demo, "HAPI_ListMyWellbeingHabits", generation, "",
                                   R"({"cursor":"","limit":20,"search":"MEDI","status":"all"})");
  EXPECT_EQ(kinds(meditate, "habit"), std::vector<std::string>{demo_answer_habits().back()}) << "search by title";

  // A past day the demo's cells show met has the answer behind it.
  const std::string walk = demo_wellbeing_habits().front();
  const std::string yesterday =
      date::format("%F", date::floor<date::days>(std::chrono::system_clock::now()) - date::days(1));
  // The range runs from yesterday to today, yet one entry is expected: the seeded answer. The
  // eighth text of its row is the body, which holds the answer itself.
  const FakeEnvelope logs = as(demo, "HAPI_ListMyWellbeingHabitLogs", generation, "",
                               R"({"cursor":"","from_date":")" + yesterday + R"(","habit_uuids":[")" + walk +
                                   R"("],"include_deleted":true,"limit":100,"to_date":")" + today + R"("})");
  ASSERT_EQ(kinds(logs, "entry").size(), 1u) << logs.to_json();
  EXPECT_EQ(nlohmann::json::parse(logs.p4.at(0).at(7)).value("boolean", false), true);
  EXPECT_TRUE(kinds(as(other, "HAPI_ListMyWellbeingHabitLogs", generation, "",
                       R"({"cursor":"","from_date":")" + yesterday + R"(","habit_uuids":[")" + walk +
                           R"("],"include_deleted":true,"limit":100,"to_date":")" + today + R"("})"),
                    "entry")
                  .empty())
      << "nor the demo's answers";

  // Writing to another account's habit finds no habit.
  const std::string entry = FakeWellbeingModel::derive_entry_uuid(other, "day", walk, today);
  // The entry id is derived for the account that writes, so the one thing wrong with the request
  // is whose habit it names. The refusal is found in the operation's own row in section 2, as the
  // third text.
  const FakeEnvelope foreign = as(other, "HAPI_PutWellbeingHabitLog", generation, kOperation,
                                  R"({"entry":{"date":")" + today + R"(","habit_uuid":")" + walk +
                                      R"(","kind":"day","uuid":")" + entry +
                                      R"("},"expected_version":0,"habit_uuid":")" + walk + R"("})");
  EXPECT_EQ(foreign.p5.at(2).at(0).at(2), "219902") << foreign.to_json();

  // The journal: the search text picks the days whose good things hold it;
  // a saved, complete entry is listed complete; the other account has none.
  const auto journal = [&](const std::string& user, const std::string& search) {
    const FakeEnvelope reply = as(user, "HAPI_ListMyThreeGoodThings", generation, "",
                                  R"({"cursor":"","from_date":"2000-01-01","include_previews":false,"limit":20,)"
                                  R"("search":")" + search + R"(","to_date":"2100-01-01"})");
    std::map<std::string, bool> complete;
    for (const auto& row : reply.p4) complete[row.at(6)] = nlohmann::json::parse(row.at(7)).value("complete", false);
    return complete;
  };
  EXPECT_EQ(journal(demo, "").size(), 5u);
  const auto coffee = journal(demo, "coffee");
  ASSERT_EQ(coffee.size(), 1u);
  EXPECT_TRUE(coffee.begin()->second);
  EXPECT_EQ(journal(demo, "SISTER").size(), 1u) << "the reasons are searched too";
  EXPECT_TRUE(journal(other, "").empty());
  ASSERT_FALSE(journal(demo, "")[today]) << "today's entry is begun";
  const std::string reflection = FakeWellbeingModel::derive_entry_uuid(demo, "reflection", "", today);
  // Today's entry has been begun already, so this write expects version 1, where the first writes
  // to a habit's day send 0.
  const FakeEnvelope put = as(demo, "HAPI_PutMyThreeGoodThings", generation, "77777777-7777-4777-8777-777777777777",
                              R"({"expected_version":1,"reflection":{"complete":true,"date":")" + today +
                                  R"(","items":[{"text":"Sun","why":""},{"text":"Tea","why":""},{"text":"Rest","why":""}],)"
                                  R"("time_zone":"UTC","uuid":")" + reflection + R"(","version":1}})");
  ASSERT_EQ(put.p1, "Success") << put.to_json();
  // Looking up a day that is not in the map gives false, so true shows that the entry is both
  // listed and complete.
  EXPECT_TRUE(journal(demo, "")[today]) << "the saved entry is complete";
  // "Tea" was not in the journal's seeded search checks but is one of the items just saved, so the
  // search works on the new text.
  EXPECT_EQ(journal(demo, "tea").size(), 1u);
}

}  // namespace
}  // namespace tavik::testing
