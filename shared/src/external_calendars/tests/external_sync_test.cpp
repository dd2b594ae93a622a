/*
 * Runs the whole sync against a fake Google server and a real store file in the fixture's
 * directory. A test usually adds a calendar to both sides, puts events at the fake, calls sync()
 * for March 2026 and then reads back rows, log lines or pending windows. Closing the fake's gate
 * holds requests unanswered, which lets a test look at or disturb a run halfway through. An
 * unchanged change generation is the sign that a run wrote nothing.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "base/log.h"
#include "external_calendars/stored_events.h"
#include "external_calendars/sync/external_sync.h"
#include "google_fixture.h"
#include "store_fixture.h"

namespace qim_app_shared::external_calendars {
namespace {

using tavik::testing::FakeGoogle;
using testing::kAccount;
using testing::StoreFixture;
using testing::ymd;

// Builds a half-hour event in March 2026: timed("a", 3, 9) runs from 09:00 to 09:30 UTC on the 3rd
// with the summary "S a". The id goes into the JSON unescaped, so it must hold no quotes or
// backslashes.
std::string timed(const std::string& id, int day, int hour) {
  char start[64], end[64];
  std::snprintf(start, sizeof start, "2026-03-%02dT%02d:00:00Z", day, hour);
  std::snprintf(end, sizeof end, "2026-03-%02dT%02d:30:00Z", day, hour);
  return R"({"id":")" + id + R"(","summary":"S )" + id + R"(","start":{"dateTime":")" + start +
         R"("},"end":{"dateTime":")" + end + R"("}})";
}

// Polls every 5 milliseconds for up to 30 seconds and asks once more at the end. It returns false
// on a timeout instead of failing, so callers must assert the result.
bool eventually(const std::function<bool()>& condition) {
  const auto wait_end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition() && std::chrono::steady_clock::now() < wait_end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return condition();
}

class ExternalSync : public testing::GoogleFixture {
 protected:
  // The base SetUp must run first, since the store is opened under m_dir. The log sink takes a
  // lock because some tests run the sync on another thread.
  void SetUp() override {
    GoogleFixture::SetUp();
    auto opened = ExternalCalendarStore::open_path(m_dir / "sync.sqlite3");
    ASSERT_TRUE(opened) << opened.error().message;
    store.emplace(*opened);
    qim::log::set_sink([this](const qim::log::Record& record) {
      std::lock_guard lock(m_log_mutex);
      m_log.push_back(std::string(record.target) + ": " + std::string(record.message));
    });
  }
  void TearDown() override {
    // The sink captures this, so it has to be gone before the fixture is destroyed.
    qim::log::set_sink(nullptr);
    GoogleFixture::TearDown();
  }

  qim::Result<void> sync() {
    return sync_external_calendars({*store, ymd(2026, 3, 1), ymd(2026, 4, 1), "UTC"});
  }
  std::vector<std::string> log_lines() {
    std::lock_guard lock(m_log_mutex);
    return m_log;
  }
  // Reads events of all dates and sorts the ids, so tests do not depend on row order.
  std::vector<std::string> stored_remote_ids() {
    std::vector<std::string> ids;
    const auto events = list_events(*store, std::nullopt);
    for (const auto& e : *events) ids.push_back(e.remote_id);
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  // Reads the column's raw text, so tests compare the exact JSON that was stored.
  std::string pending(const std::string& id) {
    auto db = store->connection();
    auto s = db->prepare("SELECT pending_refresh_json FROM calendars WHERE id = ?1");
    EXPECT_TRUE(s && s->bind_text(1, id) && *s->step());
    return s->column_text(0);
  }

  std::optional<ExternalCalendarStore> store;
  std::mutex m_log_mutex;
  std::vector<std::string> m_log;
};

TEST_F(ExternalSync, TwoCalendarsOfOneAccountShareOneTokenAndListAtOnce) {
  const auto work = StoreFixture::add_calendar(*store, kAccount, "work", "Old name");
  StoreFixture::add_calendar(*store, kAccount, "home", "Home");
  google.put_calendar(kAccount, R"({"id":"work","summary":"Work","accessRole":"reader","colorId":"14","backgroundColor":"#9fe1e7"})");
  google.put_calendar(kAccount, R"({"id":"home","summary":"Home","accessRole":"owner"})");
  // Five and seven events make the twelve expected in the log line and in the store.
  for (int i = 1; i <= 5; ++i) google.put_event(kAccount, "work", timed("w" + std::to_string(i), i, 9));
  for (int i = 1; i <= 7; ++i) google.put_event(kAccount, "home", timed("h" + std::to_string(i), i, 18));

  google.close_gate();
  auto run = std::async(std::launch::async, [this] { return sync(); });
  // While the gate is closed no request can finish, so seeing three at once proves they were sent
  // in parallel. That is one more than the number of calendars; the next test, with one calendar,
  // waits for two.
  ASSERT_TRUE(eventually([&] { return google.in_flight() == 3; }));
  google.open_gate();
  auto result = run.get();
  ASSERT_TRUE(result) << result.error().message;
  EXPECT_EQ(google.request_count("token"), 1u);
  EXPECT_EQ(google.max_in_flight(), 3u);
  const auto lines = log_lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "qim_app_shared::external_calendars::sync: External calendar sync completed: 2 Google "
                      "calendars, 12 events"),
            lines.end());
  // The stored name gives way to Google's, and the reader role makes the calendar read-only. The
  // stored colour differs from the backgroundColor in the reply, so it is not simply copied.
  const auto row = *store->find_calendar(work).value();
  EXPECT_EQ(row.name, "Work");
  EXPECT_EQ(row.color_hex, "#039be5");
  EXPECT_FALSE(row.writable);
  EXPECT_EQ(stored_remote_ids().size(), 12u);

  // Nothing changed at Google: the next run writes nothing.
  const auto generation = store->change_generation();
  ASSERT_TRUE(sync());
  EXPECT_EQ(store->change_generation(), generation);
}

TEST_F(ExternalSync, AWriteDuringTheFetchesIsNeverOverwritten) {
  StoreFixture::add_calendar(*store, kAccount, "work", "Work");
  google.put_calendar(kAccount, R"({"id":"work"})");
  google.put_event(kAccount, "work", timed("a", 3, 9));
  google.close_gate();
  auto run = std::async(std::launch::async, [this] { return sync(); });
  ASSERT_TRUE(eventually([&] { return google.in_flight() == 2; }));
  // No row changes here; the raised generation alone must make the run give up. Waiting for the
  // requests first ensures that the sync is already under way.
  store->raise_change_generation();  // a save committed meanwhile
  google.open_gate();
  EXPECT_EQ(run.get().error().message, "External calendars changed during sync; retrying shortly");
  // The fetched event is dropped, and the undisturbed second run stores it.
  EXPECT_TRUE(stored_remote_ids().empty());
  ASSERT_TRUE(sync());
  EXPECT_EQ(stored_remote_ids(), std::vector<std::string>{"a"});
}

TEST_F(ExternalSync, GoneListingLeavesEverythingForTheNextRun) {
  // The pending window lies outside March, so the event on 10 June can arrive only through it.
  const auto work = StoreFixture::add_calendar(*store, kAccount, "work", "Work", "google",
                                               R"([{"start":"2026-05-29","end":"2026-07-03"}])");
  google.put_calendar(kAccount, R"({"id":"work"})");
  google.put_event(kAccount, "work", timed("a", 3, 9));
  google.put_event(kAccount, "work", R"({"id":"june","start":{"date":"2026-06-10"},"end":{"date":"2026-06-11"}})");
  // One listing fails with 410 and the whole calendar is left alone: no events are stored, the
  // pending window stays and the generation does not move. The second run gets normal replies,
  // stores both events and empties the pending list.
  google.script("events", FakeGoogle::error_reply(410, "Sync token is no longer valid"));
  const auto generation = store->change_generation();
  EXPECT_EQ(sync().error().message, "Google Calendar returned HTTP 410 Gone: Sync token is no longer valid");
  EXPECT_TRUE(stored_remote_ids().empty());
  EXPECT_EQ(pending(work), R"([{"start":"2026-05-29","end":"2026-07-03"}])");
  EXPECT_EQ(store->change_generation(), generation);

  ASSERT_TRUE(sync());
  EXPECT_EQ(stored_remote_ids(), (std::vector<std::string>{"a", "june"}));
  EXPECT_EQ(pending(work), "[]");
  // Whole windows are relisted each time; no run ever sends a sync token.
  for (const auto& request : google.requests("events")) {
    EXPECT_EQ(request.target.find("syncToken"), std::string::npos);
  }
}

TEST_F(ExternalSync, ARevokedAccountHoldsBackOnlyItsOwnCalendars) {
  StoreFixture::add_calendar(*store, kAccount, "work", "Work");
  StoreFixture::add_calendar(*store, "old@example.com", "old", "Old");
  // The token is stored locally but revoked at the fake, so this account fails when it asks for
  // access, before its calendar can be listed.
  store_refresh_token("old@example.com", "revoked-token");
  google.grant("revoked-token", "old@example.com");
  google.revoke("revoked-token");
  google.put_calendar(kAccount, R"({"id":"work"})");
  google.put_event(kAccount, "work", timed("a", 3, 9));
  auto result = sync();
  // The run reports an error although the other account's event was stored, so a failed result
  // does not mean that nothing was written.
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message, "Could not refresh Google Calendar access");
  EXPECT_EQ(stored_remote_ids(), std::vector<std::string>{"a"});
}

// Google holds events this client cannot read: one that runs on into a year
// beyond its range, one with a day for its start and a time for its end.
TEST_F(ExternalSync, EventsThatCannotBeReadAreCountedWithTheirCalendarOnceUntilTheyRead) {
  // The pending window reaches before the visible month, so the event in
  // both is listed twice in one run.
  const auto work = StoreFixture::add_calendar(*store, kAccount, "work", "Work", "google",
                                               R"([{"start":"2026-02-01","end":"2026-04-01"}])");
  const auto home = StoreFixture::add_calendar(*store, kAccount, "home", "Home");
  google.put_calendar(kAccount, R"({"id":"work"})");
  google.put_calendar(kAccount, R"({"id":"home"})");
  google.put_event(kAccount, "work", timed("a", 3, 9));
  google.put_event(kAccount, "work",
                   R"({"id":"far","start":{"dateTime":"2026-03-04T10:00:00Z"},"end":{"dateTime":"4048-01-01T01:00:00+14:00"}})");
  google.put_event(kAccount, "work", R"({"id":"mixed","start":{"date":"2026-03-05"},"end":{"dateTime":"2026-03-05T11:00:00Z"}})");
  google.put_event(kAccount, "home", timed("h", 6, 18));
  // Looks the calendar up again on each call, so it shows the count as stored now.
  const auto unreadable = [&](const std::string& id) { return store->find_calendar(id).value()->unreadable_events; };

  ASSERT_TRUE(sync());
  EXPECT_EQ(stored_remote_ids(), (std::vector<std::string>{"a", "h"}));
  // The events far and mixed each lie in both the pending window and March, so four sightings must
  // count as two. Calendar home stays at zero because the count is kept per calendar.
  EXPECT_EQ(unreadable(work), 2u);
  EXPECT_EQ(unreadable(home), 0u);
  // Counted once, not again on the next run: nothing is written.
  const auto generation = store->change_generation();
  ASSERT_TRUE(sync());
  EXPECT_EQ(unreadable(work), 2u);
  EXPECT_EQ(store->change_generation(), generation);

  // Covers both ways an event stops counting: mixed becomes readable and far disappears. The count
  // falls back to 0, so it is worked out afresh and not added up over runs.
  google.put_event(kAccount, "work", R"({"id":"mixed","start":{"date":"2026-03-05"},"end":{"date":"2026-03-06"}})");
  google.remove_event(kAccount, "work", "far");
  ASSERT_TRUE(sync());
  EXPECT_EQ(unreadable(work), 0u);
  EXPECT_EQ(stored_remote_ids(), (std::vector<std::string>{"a", "h", "mixed"}));
}

// With no stored calendars the sync succeeds without sending any request or writing a log line.
TEST_F(ExternalSync, EmptyStoreSendsNothing) {
  ASSERT_TRUE(sync());
  EXPECT_EQ(google.server().request_count(), 0u);
  EXPECT_TRUE(log_lines().empty());
}

}  // namespace
}  // namespace qim_app_shared::external_calendars
