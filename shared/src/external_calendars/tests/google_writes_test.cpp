/*
 * Saves and deletes events through the external-calendar write functions and compares three things
 * afterwards: the requests the fake Google received, the events it now holds, and the rows of a
 * local SQLite cache. SetUp opens the cache and adds one writable calendar to both sides. Tests
 * then seed events on both sides with cached_event, or start from a draft that exists on neither,
 * and call save or a delete function. The rule behind most checks is that the cache changes only
 * after Google has accepted the write, which the tests observe through the row's title and the
 * store's change generation.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "external_calendars/external_writes.h"
#include "external_calendars/google/google_event_requests.h"
#include "external_calendars/google/google_events.h"
#include "external_calendars/local_id.h"
#include "external_calendars/stored_event_writes.h"
#include "external_calendars/stored_events.h"
#include "external_calendars/tests/google_fixture.h"

namespace qim_app_shared::external_calendars {
namespace {

using nlohmann::json;
using testing::kAccount;
using tavik::testing::FakeGoogle;
using tavik::testing::HttpRequestRecord;

constexpr const char* kRemoteCalendar = "team calendar#1";
constexpr const char* kChangedSinceLoaded =
    "This Google event changed since it was loaded. Reopen it to review the latest version before deleting.";

class GoogleWrites : public testing::GoogleFixture {
 protected:
  void SetUp() override {
    GoogleFixture::SetUp();
    auto opened = ExternalCalendarStore::open_path(m_dir / "external.sqlite3");
    ASSERT_TRUE(opened) << opened.error().message;
    // The store is optional because it can be opened only here, once the base SetUp has run;
    // add_calendar below needs both it and the fake.
    store.emplace(*opened);
    calendar_id = add_calendar(kRemoteCalendar, true);
  }

  // Adds the calendar on the fake and in the cache with matching rights: writable gives the role
  // "owner" and the column 1, otherwise "reader" and 0. The remote id doubles as the name (?3 is
  // bound twice), and the pending list starts as "[]", so whatever a test finds there later was
  // put there by the code under test.
  std::string add_calendar(const std::string& remote, bool writable) {
    google.put_calendar(kAccount, json{{"id", remote}, {"summary", remote}, {"accessRole", writable ? "owner" : "reader"}}.dump());
    const std::string id = external_local_id(ExternalKind::Google, "calendar", kAccount, remote);
    auto db = store->connection();
    auto r = run_statement(*db,
                           "INSERT INTO calendars (id, kind, account, remote_id, name, color_hex, writable, "
                           "pending_refresh_json) VALUES (?1, 'google', ?2, ?3, ?3, '#4285f4', ?4, '[]')",
                           {id, kAccount, remote, writable ? "1" : "0"});
    EXPECT_TRUE(r) << (r ? "" : r.error().message);
    return id;
  }

  /// A new all-day "Offsite" event in the test calendar, 1 to 3 April 2025.
  ExternalEvent offsite_draft() const {
    // The draft has neither an id nor a remote_id. Google's id for it comes from the insert_id
    // passed to save, and the local id is derived from that.
    ExternalEvent draft;
    draft.calendar_id = calendar_id;
    draft.title = "Offsite";
    draft.source_json = "{}";
    draft.time = AllDayTimes{std::chrono::year{2025} / 4 / 1, std::chrono::year{2025} / 4 / 3};
    return draft;
  }
  // An event on Google and in the cache, as a sync would have left it.
  ExternalEvent cached_event(const std::string& remote_id, const std::string& extra = "{}") {
    // The etag's value includes its own quote marks, as an HTTP entity tag does, so the same text
    // can be compared with the If-Match header.
    json event = {{"id", remote_id},
                  {"etag", "\"1\""},
                  {"status", "confirmed"},
                  {"summary", "Planning"},
                  {"start", {{"dateTime", "2025-03-04T09:00:00+00:00"}}},
                  {"end", {{"dateTime", "2025-03-04T10:00:00+00:00"}}}};
    // A merge patch replaces or adds single members and keeps the rest: an extra that holds only
    // "recurringEventId" leaves the times on 4 March, while one with "start" moves the event.
    event.merge_patch(json::parse(extra));
    google.put_event(kAccount, kRemoteCalendar, event.dump());
    // The row is made by the same reader that handles Google's own answers, so its id, remote_id
    // and source_json agree with the event put on the fake. std::get throws if the reader returns
    // something other than an event, so the extra must describe one.
    auto read = google::read_google_event(kAccount, kRemoteCalendar, event.dump());
    EXPECT_TRUE(read);
    auto cached = std::get<ExternalEvent>(*read);
    EXPECT_TRUE(upsert_event_row(*store, cached));
    return cached;
  }

  std::optional<ExternalEvent> row(const std::string& id) { return *find_event(*store, id); }
  std::string pending(const std::string& id) {
    auto db = store->connection();
    auto s = db->prepare("SELECT pending_refresh_json FROM calendars WHERE id=?1");
    EXPECT_TRUE(s && s->bind_text(1, id) && *s->step());
    return s->column_text(0);
  }
  // Requests that change something on Google, in the order received. The token exchange is a POST
  // as well and is left out by its path; reads never count.
  std::vector<HttpRequestRecord> writes() {
    std::vector<HttpRequestRecord> out;
    for (auto& r : google.server().requests()) {
      if (r.method == "POST" && r.path != "/token") out.push_back(r);
      if (r.method == "PATCH" || r.method == "DELETE") out.push_back(r);
    }
    return out;
  }
  // Tests that insert pass their own insert_id, since they look the event up by it or repeat it;
  // tests that save an event already on Google leave the default.
  qim::Result<void> save(const ExternalEvent& event, const std::string& insert_id = "a1b2c3d4e5") {
    return save_external_event("user-1", event.calendar_id, event, *store, insert_id);
  }

  std::optional<ExternalCalendarStore> store;
  std::string calendar_id;
};

TEST_F(GoogleWrites, AChangeMadeOnGoogleMeanwhileIsNeverOverwritten) {
  auto cached = cached_event("evt1");
  // The fake's event moves on while the cached copy still holds etag "1", so the save below is
  // made against an outdated version.
  google.edit_event(kAccount, kRemoteCalendar, "evt1", R"({"summary":"Moved by a colleague"})");
  cached.title = "Planning (edited)";
  auto saved = save(cached);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().message,
            "This Google event changed since the editor was opened. Reopen it to load the latest version before saving.");
  // One PATCH and no second one: after the refusal the code does not try again with the newer
  // etag, which would overwrite the colleague's title.
  ASSERT_EQ(writes().size(), 1u);
  EXPECT_EQ(writes()[0].header("if-match"), "\"1\"");
  EXPECT_EQ(json::parse(google.events(kAccount, kRemoteCalendar)[0])["summary"], "Moved by a colleague");
  ASSERT_TRUE(row(cached.id));
  EXPECT_EQ(row(cached.id)->title, "Planning");
}

// Each case seeds evt1, lets something happen on Google, then deletes with the cached etag. A 412
// leads to a second look at the event, and only an answer of "cancelled" turns it into a success;
// a 410 on the delete itself counts as deleted at once. A failed delete must keep the row, a
// successful one must remove it.
TEST_F(GoogleWrites, ADeleteFollowsWhatGoogleSaysOfTheEvent) {
  struct Case {
    const char* name;
    std::function<void(const ExternalEvent&)> meanwhile;
    const char* error;  // nullptr: deleted
  };
  const auto edit = [this](const ExternalEvent&) {
    google.edit_event(kAccount, kRemoteCalendar, "evt1", R"({"summary":"x"})");
  };
  const Case cases[] = {
      {"unchanged", [](const ExternalEvent&) {}, nullptr},
      {"edited on Google: 412, check says confirmed", edit, kChangedSinceLoaded},
      {"edited, then cancelled: 412, check says cancelled",
       [&](const ExternalEvent& e) {
         edit(e);
         // The edit makes the delete fail with 412; the scripted reply then answers the check that
         // follows, in place of the event the fake really holds.
         google.script("event", tavik::testing::HttpReply::json(R"({"id":"evt1","status":"cancelled"})"));
       },
       nullptr},
      {"edited, check answers 404",
       [&](const ExternalEvent& e) {
         edit(e);
         // A 404 on the check does not prove a deletion, so the user gets the same message as for
         // an edit and the row stays.
         google.script("event", FakeGoogle::error_reply(404, "Not Found"));
       },
       kChangedSinceLoaded},
      {"deleted on Google already: 410",
       [this](const ExternalEvent& e) { ASSERT_TRUE(google::google_delete_event(kRemoteCalendar, access(), e)); },
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Seeds evt1 again on both sides, so a case does not depend on whether the one before it
    // deleted the event or left it edited.
    auto cached = cached_event("evt1");
    c.meanwhile(cached);
    auto deleted = delete_external_event("user-1", *store, cached);
    if (c.error) {
      ASSERT_FALSE(deleted);
      EXPECT_EQ(deleted.error().message, c.error);
      EXPECT_TRUE(row(cached.id));
    } else {
      EXPECT_TRUE(deleted) << deleted.error().message;
      EXPECT_FALSE(row(cached.id));
    }
  }
}

TEST_F(GoogleWrites, ANewEventIsInsertedUnderItsOwnIdAndCachedFromTheReply) {
  const ExternalEvent draft = offsite_draft();
  // Read before the save, so the last check can tell that storing the new row raised the
  // generation, which is how other users of the store notice a change.
  const auto before = store->change_generation();
  auto saved = save(draft, "0123456789abcdefghijklmnopqrstuv");
  ASSERT_TRUE(saved) << saved.error().message;
  ASSERT_EQ(writes().size(), 1u);
  const HttpRequestRecord post = writes()[0];
  // The calendar id "team calendar#1" has to be escaped: the space becomes %20 and the # becomes
  // %23, as a bare # would end the path and start a fragment.
  EXPECT_EQ(post.path, "/calendar/v3/calendars/team%20calendar%231/events");
  // A header that was not sent reads as an empty string. An insert has no earlier version to
  // match, so it carries no If-Match.
  EXPECT_EQ(post.header("if-match"), "");
  EXPECT_EQ(post.header("content-type"), "application/json");
  // The local id covers calendar and event id with a NUL between them, so "ab" with "c" and "a"
  // with "bc" stay distinct. The NUL is added as a char, because appending the literal "\0" would
  // add nothing.
  const std::string id =
      external_local_id(ExternalKind::Google, "event", kAccount, std::string(kRemoteCalendar) + '\0' + "0123456789abcdefghijklmnopqrstuv");
  ASSERT_TRUE(row(id));
  EXPECT_EQ(row(id)->title, "Offsite");
  EXPECT_EQ(row(id)->calendar_id, calendar_id);
  EXPECT_GT(store->change_generation(), before);
}

// What a broken proxy, a portal or a faulty service answers to a write:
// the save fails, the cache keeps the event as it was, and a 50 MB answer is
// refused as it arrives rather than read whole.
TEST_F(GoogleWrites, AHostileAnswerToAnInsertOrPatchFailsAndLeavesTheCacheAsItWas) {
  using tavik::testing::HttpReply;
  // A complete event with the id that was asked for, so that a case fails only because of the
  // damage it adds, not because of a missing field or a wrong id.
  const auto event_json = [](const std::string& id, const std::string& extra) {
    return R"({"id":")" + id + R"(","etag":"\"2\"","status":"confirmed","summary":"Taken",)" +
           R"("start":{"dateTime":"2025-03-04T09:00:00+00:00"},"end":{"dateTime":"2025-03-04T10:00:00+00:00"})" +
           extra + "}";
  };
  struct Hostile {
    const char* name;
    std::function<HttpReply(const std::string& id)> reply;
  };
  // The large body pads a valid event with 50 << 20, that is 52,428,800, characters. The number
  // 1e400 is valid JSON grammar but lies beyond the largest double, about 1.8e308, so it cannot be
  // read as a number.
  const Hostile hostiles[] = {
      {"an HTML page with 200", [](const std::string&) { return FakeGoogle::html_reply(200); }},
      {"a truncated JSON body",
       [&](const std::string& id) {
         const std::string whole = event_json(id, "");
         return HttpReply::json(whole.substr(0, whole.size() / 2));
       }},
      {"500 with an HTML body", [](const std::string&) { return FakeGoogle::html_reply(500); }},
      {"a 50 MB body",
       [&](const std::string& id) { return HttpReply::json(event_json(id, ",\"pad\":\"" + std::string(50u << 20, 'x') + "\"")); }},
      {"absurd numbers", [&](const std::string& id) { return HttpReply::json(event_json(id, R"(,"sequence":1e400)")); }},
  };
  // The round number goes into both the insert id and the cached event's id, so each answer is
  // tried on events no earlier round has touched.
  int round = 0;
  for (const Hostile& hostile : hostiles) {
    SCOPED_TRACE(hostile.name);
    ++round;
    const std::string insert_id = "hostile" + std::to_string(round) + "0123456789abcdefghijklmn";
    const ExternalEvent draft = offsite_draft();
    const auto before = store->change_generation();
    google.script("write", hostile.reply(insert_id));
    auto inserted = save(draft, insert_id);
    ASSERT_FALSE(inserted) << "an insert taken from it";
    EXPECT_FALSE(inserted.error().message.empty());
    const std::string new_id =
        external_local_id(ExternalKind::Google, "event", kAccount, std::string(kRemoteCalendar) + '\0' + insert_id);
    EXPECT_FALSE(row(new_id));
    EXPECT_EQ(store->change_generation(), before);

    auto cached = cached_event("evt" + std::to_string(round));
    cached.title = "Planning (edited)";
    // Taken after cached_event, so the seeding is not mistaken for a change made by the failed
    // patch.
    const auto cached_before = store->change_generation();
    google.script("write", hostile.reply(cached.remote_id));
    auto patched = save(cached);
    ASSERT_FALSE(patched) << "a patch taken from it";
    ASSERT_TRUE(row(cached.id));
    EXPECT_EQ(row(cached.id)->title, "Planning");
    EXPECT_EQ(store->change_generation(), cached_before);
  }
}

TEST_F(GoogleWrites, AnInsertWhoseAnswerWasLostIsNotMadeTwiceByItsRetry) {
  ExternalEvent draft;
  draft.calendar_id = calendar_id;
  draft.title = "Offsite";
  draft.source_json = "{}";
  draft.time = TimedTimes{*parse_rfc3339("2025-04-01T08:00:00Z"), *parse_rfc3339("2025-04-01T09:00:00Z"), ""};
  // The fake keeps the event but its answer never arrives, so the client cannot tell whether the
  // insert was made.
  google.drop_next_write_reply();
  auto lost = save(draft, "a0b1c2d3e4");
  ASSERT_FALSE(lost);
  EXPECT_EQ(lost.error().message, "Could not save Google Calendar event");
  // The same insert id makes the retry safe to repeat: it meets the event left by the first try,
  // is reported as saved, and Google still holds one event.
  auto retried = save(draft, "a0b1c2d3e4");
  ASSERT_TRUE(retried) << retried.error().message;
  EXPECT_EQ(google.events(kAccount, kRemoteCalendar).size(), 1u);
  // Another event under a taken id is a conflict, not a success.
  draft.title = "Something else";
  auto other = save(draft, "a0b1c2d3e4");
  ASSERT_FALSE(other);
  // rfind with position 0 tests for a prefix, so the detail after the status may vary.
  EXPECT_EQ(other.error().message.rfind("Google Calendar returned HTTP 409 Conflict", 0), 0u);
}

// A change to a whole series can move occurrences in any cached month, so those months are marked
// for a refresh instead of rewriting rows. The mark must be stored before the PATCH goes out: if
// the answer were lost, the months would still be fetched again.
TEST_F(GoogleWrites, ASeriesSaveMarksTheCachedMonthsAroundItsPatchAndWritesNoRow) {
  auto master = cached_event("series1", R"({"recurrence":["RRULE:FREQ=WEEKLY"]})");
  auto occurrence = cached_event("series1_20250601", R"({"recurringEventId":"series1",)"
                                                     R"("start":{"dateTime":"2025-06-01T09:00:00+00:00"},)"
                                                     R"("end":{"dateTime":"2025-06-01T10:00:00+00:00"}})");
  std::string pending_at_patch;
  // Runs as each request arrives, before the fake handles it, so pending_at_patch holds what was
  // stored at the moment the PATCH was sent.
  google.server().wrap_requests([&](const HttpRequestRecord& r, const std::function<tavik::testing::HttpReply()>& run) {
    if (r.method == "PATCH") pending_at_patch = pending(calendar_id);
    return run();
  });
  auto edited = master;
  edited.title = "Weekly planning";
  json doc = json::parse(edited.source_json);
  // The editor's choice of scope travels inside source_json; "all" makes this a save of the whole
  // series.
  doc["tavik_edit_scope"] = "all";
  edited.source_json = doc.dump();
  const auto before = store->change_generation();
  auto saved = save(edited);
  ASSERT_TRUE(saved) << saved.error().message;
  // Each month with a cached event is widened by two days on both sides: 4 March gives 1 March to
  // 1 April, hence 27 February to 3 April, and 1 June gives 30 May to 3 July. The two do not
  // touch, so they stay separate, and April and May are not marked for themselves.
  EXPECT_EQ(pending_at_patch, R"([{"start":"2025-02-27","end":"2025-04-03"},{"start":"2025-05-30","end":"2025-07-03"}])");
  EXPECT_EQ(pending(calendar_id), pending_at_patch);
  EXPECT_EQ(row(master.id)->title, "Planning");
  // At least two raises are expected, as the store is touched both before and after the PATCH.
  EXPECT_GE(store->change_generation(), before + 2);
  ASSERT_EQ(writes().size(), 1u);
  EXPECT_EQ(writes()[0].path, "/calendar/v3/calendars/team%20calendar%231/events/series1");
  EXPECT_EQ(json::parse(google.events(kAccount, kRemoteCalendar)[0])["summary"], "Weekly planning");
}

TEST_F(GoogleWrites, AReadOnlyCalendarIsRefusedBeforeAnythingIsSentOrMarked) {
  const std::string read_only = add_calendar("holidays", false);
  ExternalEvent event;
  event.calendar_id = read_only;
  event.remote_id = "h1";
  // Scope "all" would mark months and send a PATCH on a writable calendar, so the test shows that
  // the rights are checked ahead of both.
  event.source_json = R"({"id":"h1","etag":"\"1\"","tavik_edit_scope":"all"})";
  event.time = AllDayTimes{std::chrono::year{2025} / 4 / 1, std::chrono::year{2025} / 4 / 2};
  const auto requests_before = google.server().request_count();
  auto saved = save(event);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().message, "External calendar is read only");
  // The count includes token requests, so not even an access token is fetched for a calendar that
  // cannot be written.
  EXPECT_EQ(google.server().request_count(), requests_before);
  EXPECT_EQ(pending(read_only), "[]");
}

TEST_F(GoogleWrites, AWholeSeriesDeleteRemovesItsMasterAndOccurrencesOfThatCalendarOnly) {
  auto master = cached_event("series1", R"({"recurrence":["RRULE:FREQ=WEEKLY"]})");
  auto occurrence = cached_event("series1_20250311", R"({"recurringEventId":"series1"})");
  auto unrelated = cached_event("other1");
  // The same Google ids in another calendar stay.
  const std::string second = add_calendar("second", true);
  // A copy with the same remote_id and recurringEventId but another calendar and local id. It
  // survives only if the delete is limited by calendar and does not match on Google's ids alone.
  auto elsewhere = occurrence;
  elsewhere.calendar_id = second;
  elsewhere.id = external_local_id(ExternalKind::Google, "event", kAccount, "second-copy");
  ASSERT_TRUE(upsert_event_row(*store, elsewhere));

  auto following = master;
  json doc = json::parse(master.source_json);
  doc["tavik_edit_scope"] = "following";
  following.source_json = doc.dump();
  const auto requests_before = google.server().request_count();
  // This function deletes whole series, so an event marked "following" is refused before any write
  // is sent.
  auto refused = delete_repeating_google_event(calendar_id, following, "user-1", *store);
  ASSERT_FALSE(refused);
  EXPECT_EQ(writes().size(), 0u);

  auto deleted = delete_repeating_google_event(calendar_id, master, "user-1", *store);
  ASSERT_TRUE(deleted) << deleted.error().message;
  EXPECT_FALSE(row(master.id));
  EXPECT_FALSE(row(occurrence.id));
  EXPECT_TRUE(row(unrelated.id));
  EXPECT_TRUE(row(elsewhere.id));
  // A single DELETE for the master is enough; the occurrence rows are removed locally, without a
  // request for each.
  ASSERT_EQ(writes().size(), 1u);
  EXPECT_EQ(writes()[0].method, "DELETE");
  EXPECT_GT(google.server().request_count(), requests_before);
}

}  // namespace
}  // namespace qim_app_shared::external_calendars
