/*
 * Runs whole import jobs against a fake Google and a fake calendar service, then checks both the
 * outcome and the requests the fakes received. A job reads the calendar's events, and if some
 * can't be imported it stops and returns them for review; the caller must hand that same list back
 * in a second run before the upload starts. The fixture seeds one such event, so a plain request
 * ends at the review. Several tests change one thing in the request or the calendar and then show,
 * by an empty request log, that the service wasn't reached.
 */
#include "calendar_import/import_job.h"

#include <gtest/gtest.h>

#include <set>
#include <nlohmann/json.hpp>

#include "core/kdSockets/backend_config.h"
#include "external_calendars/tests/google_fixture.h"
#include "testing/fake_calendar/fake_calendar_imports.h"
#include "testing/fake_calendar/fake_calendar_management.h"
#include "testing/fake_google/fake_google_demo.h"

namespace qim_app_shared::calendar_import {
namespace {

using nlohmann::json;
namespace ks = core::kd_sockets;
constexpr const char* kCalendar = "team cal";
constexpr const char* kTarget = "7d1f0c2a-9b3e-4f5a-8c6d-0e1f2a3b4c5d";

// Holds the calendar service and its import part; the fake Google and its account come from the
// base fixture. The tests change this seeded state before they run a job.
class ImportJob : public external_calendars::testing::GoogleFixture {
 protected:
  void SetUp() override {
    GoogleFixture::SetUp();
    tavik::testing::install_fake_calendar_management(service);
    imports = std::make_unique<tavik::testing::FakeCalendarImports>(service);
    service.sign_in("user-1", "token-1");
    ks::set_service_addresses({service.base_url(), service.base_url(), service.base_url()});
    ks::transport_set_backend_config(
        std::make_shared<const ks::BackendConfig>(ks::BackendConfig{service.base_url(), std::chrono::seconds(10)}));
    // Only the first two columns are filled, the id and the workspace, and request() must name the
    // same two values for the target to match.
    tavik::testing::FakeTexts own(23);
    own[0] = kTarget;
    own[1] = "ws-7";
    service.add_calendar("user-1", own);
    calendar("Europe/Berlin");
    // The five events below don't fit on one page, so an ordinary run has to follow page tokens.
    google.set_page_size(2);
    event(R"({"id":"s1","summary":"Lunch","start":{"dateTime":"2024-05-01T12:00:00+02:00"},
              "end":{"dateTime":"2024-05-01T13:00:00+02:00"}})");
    // The excluded date is given in UTC: 07:00Z on 3 May is 09:00 in Berlin in summer, the time of
    // that day's occurrence.
    event(R"({"id":"m1","summary":"Standup","start":{"dateTime":"2024-05-02T09:00:00+02:00","timeZone":"Europe/Berlin"},
              "end":{"dateTime":"2024-05-02T09:15:00+02:00","timeZone":"Europe/Berlin"},
              "recurrence":["RRULE:FREQ=DAILY","EXDATE:20240503T070000Z"]})");
    event(R"({"id":"m1_x","recurringEventId":"m1","status":"cancelled",
              "originalStartTime":{"dateTime":"2024-05-04T09:00:00+02:00"}})");
    // Has neither times nor a master. It turns up neither among the accepted records nor among the
    // exclusions, which is why five events give three and one.
    event(R"({"id":"gone","status":"cancelled"})");
    // Complete apart from its type, and the one event the review excludes.
    event(R"({"id":"bad","summary":"Chore","eventType":"task","start":{"date":"2024-05-05"},"end":{"date":"2024-05-06"}})");
  }

  void calendar(const char* zone) {
    google.put_calendar(external_calendars::testing::kAccount,
                        json{{"id", kCalendar}, {"summary", "Team"}, {"timeZone", zone}, {"accessRole", "owner"}}.dump());
  }
  void event(const char* text) {
    // Parsing first makes a typo in a test's event throw here rather than reach the fake.
    google.put_event(external_calendars::testing::kAccount, kCalendar, json::parse(text).dump());
  }

  // A complete request without confirmed exclusions. Tests take a new one and alter it, so changes
  // don't leak between runs.
  ImportJobRequest request() {
    ImportJobRequest r;
    r.session = core::kd_core::current_session_snapshot();
    r.source = ImportSourceCalendar{external_calendars::testing::kAccount, kCalendar, "Team", "#112233"};
    r.target = core::horlane::Calendar{};
    r.target->id = kTarget;
    r.target->workspace = "ws-7";
    r.working_zone = "Europe/Berlin";
    return r;
  }

  static std::string failure(const ImportJobOutcome& outcome) {
    const auto* f = std::get_if<ImportFailed>(&outcome);
    // The placeholder text makes a comparison fail readably when the job ended in some other way.
    return f ? f->message : "(not a failure)";
  }

  tavik::testing::FakeCalendarService service;
  std::unique_ptr<tavik::testing::FakeCalendarImports> imports;
};

TEST_F(ImportJob, ReviewsThenImportsOnceConfirmed) {
  auto first = calendar_import_outcome(request());
  const auto* review = std::get_if<ImportNeedsReview>(&first);
  ASSERT_NE(review, nullptr) << failure(first);
  ASSERT_EQ(review->excluded.size(), 1u);
  EXPECT_EQ(review->excluded[0].source_id, "bad");
  // The single event, the series and its cancelled occurrence: a cancellation is a record of its
  // own.
  EXPECT_EQ(review->accepted, 3u);
  // Nothing may be begun on the service until the exclusions are confirmed.
  EXPECT_TRUE(service.requests("HAPI_BeginCalendarImport").empty());

  auto confirmed = request();
  confirmed.confirmed_exclusions = review->excluded;
  auto second = calendar_import_outcome(confirmed);
  const auto* imported = std::get_if<ImportImported>(&second);
  ASSERT_NE(imported, nullptr) << failure(second);
  EXPECT_EQ(imported->job.status, "complete");
  EXPECT_EQ(imported->job.imported_count, 3u);
  EXPECT_TRUE(imported->lists);
  // Master first, then the cancelled occurrence in a later batch.
  const auto documents = imports->documents();
  ASSERT_EQ(documents.size(), 3u);
  // The exception refers to its master, so it has to arrive after it.
  EXPECT_EQ(json::parse(documents[2])["kind"], "exception");
  // The UTC exclusion arrives as local time in the event's zone, 09:00 instead of 07:00.
  EXPECT_EQ(json::parse(documents[1])["exdates"], json::array({"2024-05-03T09:00:00"}));
  // The service shows the single and the daily series, without its excluded
  // date and its cancelled occurrence.
  std::set<std::pair<std::string, std::string>> shown;
  for (const auto& [id, row] : service.events()) {
    // The comparisons below rely on column 4 being the status, 6 the title and 9 the start in
    // milliseconds since 1970, as text.
    if (row[4] != "cancelled") shown.emplace(row[6], row[9]);
  }
  // 10:00 UTC on 1 May, which is 12:00 in Berlin. The days of the series below lie 86400000 apart,
  // as no clock change falls between them.
  EXPECT_TRUE(shown.count({"Lunch", "1714557600000"}));
  EXPECT_TRUE(shown.count({"Standup", "1714633200000"}));   // 2 May, 09:00 in Berlin
  EXPECT_FALSE(shown.count({"Standup", "1714719600000"}));  // 3 May, excluded
  EXPECT_FALSE(shown.count({"Standup", "1714806000000"}));  // 4 May, cancelled
  EXPECT_TRUE(shown.count({"Standup", "1714892400000"}));   // 5 May
  const auto begun = service.requests("HAPI_BeginCalendarImport");
  ASSERT_EQ(begun.size(), 1u);
  EXPECT_EQ(begun[0].p3[3], "ws-7");
  EXPECT_EQ(begun[0].p3[4], "existing");
  EXPECT_EQ(begun[0].p3[8], kCalendar);
}

// The id is the same in both runs and only the title differs, so a confirmation holds for the
// excluded events as they were shown, not just for their ids.
TEST_F(ImportJob, AnEditedExclusionAsksAgain) {
  auto first = calendar_import_outcome(request());
  ASSERT_TRUE(std::holds_alternative<ImportNeedsReview>(first));
  event(R"({"id":"bad","summary":"Chore!","eventType":"task","start":{"date":"2024-05-05"},"end":{"date":"2024-05-06"}})");
  auto again = request();
  again.confirmed_exclusions = std::get<ImportNeedsReview>(first).excluded;
  auto second = calendar_import_outcome(again);
  ASSERT_TRUE(std::holds_alternative<ImportNeedsReview>(second));
  EXPECT_EQ(std::get<ImportNeedsReview>(second).excluded[0].title, "Chore!");
}

// The request's own working zone is valid, so the failure comes from the calendar's zone, which is
// checked before events are fetched.
TEST_F(ImportJob, AnUnknownCalendarZoneFailsBeforeAnyPage) {
  calendar("Not/AZone");
  EXPECT_EQ(failure(calendar_import_outcome(request())), "failed to parse timezone");
  EXPECT_EQ(google.request_count("events"), 0u);
}

// The second page brings back the token that led to it. Following it would fetch the same page for
// ever, so the job ends after two requests.
TEST_F(ImportJob, ARepeatedPageTokenEndsTheRead) {
  google.repeat_page_token("events", true);
  EXPECT_EQ(failure(calendar_import_outcome(request())), "Google repeated an import page token");
  EXPECT_EQ(google.request_count("events"), 2u);
}

TEST_F(ImportJob, AnEmptyPageTokenEndsTheReadLikeNone) {
  // This one reply takes the place of the seeded events. As nothing in it is excluded, the job
  // imports in the first run without a review.
  google.script("events", tavik::testing::HttpReply::json(
                              R"({"items":[{"id":"x","summary":"A","start":{"date":"2024-01-01"},)"
                              R"("end":{"date":"2024-01-02"}}],"nextPageToken":""})"));
  auto outcome = calendar_import_outcome(request());
  ASSERT_TRUE(std::holds_alternative<ImportImported>(outcome)) << failure(outcome);
  EXPECT_EQ(google.request_count("events"), 1u);
}

// change spoils one part of a complete request, so the message can be put down to that part.
struct ChoiceCase {
  const char* name;
  std::function<void(ImportJobRequest&)> change;
  const char* message;
};

TEST_F(ImportJob, RefusesIncompleteChoicesWithoutARequest) {
  const ChoiceCase cases[] = {
      {"no source", [](ImportJobRequest& r) { r.source.reset(); }, "Choose a source calendar"},
      {"blank name",
       [](ImportJobRequest& r) {
         r.target.reset();
         // The second character is an ideographic space, so blank means more than ASCII spaces.
         r.new_calendar_name = " \u3000";
       },
       "Enter the new calendar name."},
      {"device", [](ImportJobRequest& r) { r.source->kind = ImportSourceCalendar::Kind::Device; },
       "Device calendars are available on Android"},
      {"missing source", [](ImportJobRequest& r) { r.source->calendar_id = "other"; },
       "Google source calendar is no longer readable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = request();
    c.change(r);
    EXPECT_EQ(failure(calendar_import_outcome(r)), c.message);
  }
  // On the Google side only event pages are counted, so this doesn't rule out a look-up of the
  // calendar itself.
  EXPECT_EQ(google.request_count("events"), 0u);
  EXPECT_TRUE(service.requests().empty());
}

TEST_F(ImportJob, ACancelDuringTheReadSendsNothing) {
  auto r = request();
  // Set before the job starts, through the pointer the request carries. The result is a
  // cancellation, not a failure with a message.
  r.cancel->store(true);
  EXPECT_TRUE(std::holds_alternative<ImportCancelled>(calendar_import_outcome(r)));
  EXPECT_TRUE(service.requests().empty());
}

TEST_F(ImportJob, OnlyOneUploadRunsAtATime) {
  // Takes the lock of the whole process, as another running upload would.
  ASSERT_TRUE(calendar_import_lock().try_acquire());
  auto r = request();
  // The inner run reaches the review while the lock is held, so reading and reviewing don't need
  // it; only the upload does.
  r.confirmed_exclusions = std::get<ImportNeedsReview>(calendar_import_outcome(request())).excluded;
  EXPECT_EQ(failure(calendar_import_outcome(r)), "A calendar import is already running");
  // The check before this doesn't end the test when it fails, so the release is still reached. A
  // lock left held would make later uploads in this process fail.
  calendar_import_lock().release();
  EXPECT_TRUE(std::holds_alternative<ImportImported>(calendar_import_outcome(r)));
  // Resuming a finished import has nothing left to do but look it up.
  auto resume = request();
  resume.resume = true;
  EXPECT_TRUE(std::holds_alternative<ImportImported>(calendar_import_outcome(resume)));
  // The one look-up belongs to the resumed run; the finished import isn't begun or sent again.
  EXPECT_EQ(service.requests("HAPI_GetCalendarImport").size(), 1u);
}

}  // namespace
}  // namespace qim_app_shared::calendar_import

namespace qim_app_shared::calendar_import {
namespace {

TEST_F(ImportJob, TheLocalDemoCalendarImportsAfterOneReview) {
  tavik::testing::seed_google_import_demo(google);
  // The demo uses another account than the fixture, so it needs a stored refresh token and a grant
  // for that token before the job can read it.
  store_refresh_token(tavik::testing::kDemoGoogleAccount, "demo-refresh");
  google.grant("demo-refresh", tavik::testing::kDemoGoogleAccount);
  auto r = request();
  r.source = ImportSourceCalendar{tavik::testing::kDemoGoogleAccount, "imports@group.example.com", "Import demo", ""};
  // Without a target the name is used, and the job makes the calendar itself.
  r.target.reset();
  r.new_calendar_name = "Imported";
  auto first = calendar_import_outcome(r);
  const auto* review = std::get_if<ImportNeedsReview>(&first);
  ASSERT_NE(review, nullptr) << failure(first);
  ASSERT_EQ(review->excluded.size(), 1u);
  EXPECT_EQ(review->excluded[0].source_id, "broken");
  // The series, its moved and cancelled occurrences, the period and the single.
  EXPECT_EQ(review->accepted, 5u);
  // The rest of the request stays as it was in the first run, so the exclusions are what lets it
  // go on.
  r.confirmed_exclusions = review->excluded;
  auto second = calendar_import_outcome(r);
  const auto* imported = std::get_if<ImportImported>(&second);
  ASSERT_NE(imported, nullptr) << failure(second);
  EXPECT_EQ(imported->job.imported_count, 5u);
  EXPECT_EQ(service.requests("HAPI_PatchCalendar").size(), 1u);
  // The target with ws-7 was dropped from the request, so the import begins in another workspace.
  EXPECT_EQ(service.requests("HAPI_BeginCalendarImport")[0].p3[3], "ws-1");
}

}  // namespace
}  // namespace qim_app_shared::calendar_import

namespace qim_app_shared::calendar_import {
namespace {

// error_start is only the beginning of the message, so a case needn't spell out details that
// follow it.
struct PageFault {
  const char* name;
  tavik::testing::HttpReply reply;
  const char* error_start;
};

TEST_F(ImportJob, GooglePageFaultsEndTheJobBeforeTheService) {
  const PageFault cases[] = {
      {"unauthorised", tavik::testing::FakeGoogle::error_reply(401, "Invalid Credentials"), "Google Calendar access expired"},
      {"server", tavik::testing::FakeGoogle::error_reply(500, "Backend Error"), "Google Calendar returned HTTP 500"},
      {"not objects", tavik::testing::HttpReply::json(R"({"items":[1,"two"]})"), "Google event has no time bounds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    google.script("events", c.reply);
    const std::string message = failure(calendar_import_outcome(request()));
    EXPECT_EQ(message.rfind(c.error_start, 0), 0u) << message;
  }
  EXPECT_TRUE(service.requests().empty());
}

}  // namespace
}  // namespace qim_app_shared::calendar_import

namespace qim_app_shared::calendar_import {
namespace {

// With one event a page, the five seeded events and the thousand added here need 1005 pages. The
// job gives up after the thousandth, which still points to a next one, and sends nothing of what
// it has read.
TEST_F(ImportJob, AThousandPagesIsTheMost) {
  google.set_page_size(1);
  for (int i = 0; i < 1000; ++i) {
    event(("{\"id\":\"p" + std::to_string(i) +
           "\",\"summary\":\"P\",\"start\":{\"date\":\"2024-01-01\"},\"end\":{\"date\":\"2024-01-02\"}}")
              .c_str());
  }
  EXPECT_EQ(failure(calendar_import_outcome(request())), "Google Calendar returned invalid data");
  EXPECT_EQ(google.request_count("events"), 1000u);
  EXPECT_TRUE(service.requests().empty());
}

}  // namespace
}  // namespace qim_app_shared::calendar_import
