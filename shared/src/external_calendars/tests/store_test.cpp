/*
 * Tests the SQLite cache of connected calendars: bringing an old database up to date, reading
 * rows, replacing a window of events, committing a refresh plan, and opening one store per
 * signed-in account. Most tests write rows directly, call one store function, and read the result
 * back. Two values tie the parts together: the pending list of date windows still to be fetched,
 * kept per calendar, and the change generation, which writers compare to notice that the store has
 * moved since they read it. The slot tests set APPDATA to a temporary folder and unset it at the
 * end, since the store's path depends on it.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <functional>

#include "external_calendars/export_choices.h"
#include "external_calendars/stored_events.h"
#include "external_calendars/sync/refresh_plan_commit.h"
#include "external_calendars/sync/window_replacement.h"
#include "store_fixture.h"
#include "testing/client_fixtures/client_fixture.h"

namespace qim_app_shared::external_calendars {
namespace {

using testing::StoreFixture;
using testing::utc;
using testing::ymd;

// Creates a database as the program wrote it before the pending column.
void write_old_database(const std::filesystem::path& path, const std::vector<std::string>& statements) {
  std::filesystem::create_directories(path.parent_path());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // The calendars table has seven columns and no pending_refresh_json, which is what makes
  // open_path upgrade the file.
  std::string sql =
      "CREATE TABLE calendars (id TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN ('google', 'device')),"
      " account TEXT NOT NULL, remote_id TEXT NOT NULL, name TEXT NOT NULL, color_hex TEXT NOT NULL,"
      " writable INTEGER NOT NULL, UNIQUE (kind, account, remote_id));"
      "CREATE TABLE events (id TEXT PRIMARY KEY, calendar_id TEXT NOT NULL REFERENCES calendars(id) ON DELETE CASCADE,"
      " remote_id TEXT NOT NULL, title TEXT NOT NULL, description TEXT NOT NULL, location TEXT NOT NULL,"
      " all_day INTEGER NOT NULL, start_date TEXT, end_date_exclusive TEXT, start_utc TEXT, end_utc TEXT,"
      " source_time_zone TEXT NOT NULL, source_json TEXT NOT NULL);";
  // Statements are passed without a closing semicolon, as it is added here.
  for (const auto& s : statements) sql += s + ";";
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  // Closed before the test goes on, so open_path meets a file that no other connection holds.
  sqlite3_close(db);
}

std::string pending_of(const ExternalCalendarStore& store, const std::string& id) {
  auto db = store.connection();
  auto s = db->prepare("SELECT pending_refresh_json FROM calendars WHERE id = ?1");
  EXPECT_TRUE(s && s->bind_text(1, id) && *s->step());
  return s->column_text(0);
}

std::size_t event_count(const ExternalCalendarStore& store) {
  auto all = list_events(store, std::nullopt);
  EXPECT_TRUE(all);
  return all ? all->size() : 0;
}

// The values are given by position for the old seven-column table, so these inserts fit only a
// file made by write_old_database.
const std::string kCal = "INSERT INTO calendars VALUES ('external:a','google','me','a','A','#fff',1)";
const std::string kCal2 = "INSERT INTO calendars VALUES ('external:b','google','me','b','B','#fff',1)";
// Exactly the start that is given decides the kind: a start_date makes an all-day row with a NULL
// start_utc, an empty one makes a timed row. Both ends lie in 2099, so the windows expected below
// show that only the month of the start is marked, not every month up to the end.
std::string event_sql(const std::string& id, const std::string& start_date, const std::string& start_utc) {
  return "INSERT INTO events VALUES ('" + id + "','external:a','r','t','','', " + (start_date.empty() ? "0" : "1") +
         "," + (start_date.empty() ? "NULL" : "'" + start_date + "'") + ",'2099-01-01'," +
         (start_utc.empty() ? "NULL" : "'" + start_utc + "'") + ",'2099-01-01T00:00:00.000Z','','{}')";
}

// Each start is widened to its month plus two days on either side. 15 March gives 27 February to 3
// April and 2 April gives 30 March to 3 May, which join into one window. A calendar without cached
// events gets an empty list.
TEST_F(StoreFixture, OldDatabaseGainsTheMonthsOfItsCachedEvents) {
  const auto path = m_dir / "old.sqlite3";
  write_old_database(path, {kCal, kCal2, event_sql("e1", "2025-03-15", ""),
                            event_sql("e2", "", "2025-03-31T23:30:00.000Z"),
                            event_sql("e3", "2025-04-02", "")});
  auto store = ExternalCalendarStore::open_path(path);
  ASSERT_TRUE(store) << store.error().message;
  // March and April overlap by four days and merge into one window.
  EXPECT_EQ(pending_of(*store, "external:a"), R"([{"start":"2025-02-27","end":"2025-05-03"}])");
  EXPECT_EQ(pending_of(*store, "external:b"), "[]");
}

// The upgrade is all or nothing. Month 13 makes it fail, and the new column must not remain,
// because a later open would then take the file as already upgraded and never mark its months.
TEST_F(StoreFixture, UnreadableCachedDateLeavesTheOldSchemaForTheNextOpen) {
  const auto path = m_dir / "bad.sqlite3";
  write_old_database(path, {kCal, event_sql("e1", "2025-13-01", "")});
  auto store = ExternalCalendarStore::open_path(path);
  ASSERT_FALSE(store);
  EXPECT_EQ(store.error().message, "Invalid external all day date");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  int columns = 0;
  // Asks SQLite for the column by name through a separate connection; a count of 0 means the
  // upgrade was undone.
  sqlite3_exec(db, "SELECT count(*) FROM pragma_table_info('calendars') WHERE name='pending_refresh_json'",
               [](void* n, int, char** v, char**) { *static_cast<int*>(n) = std::atoi(v[0]); return 0; }, &columns,
               nullptr);
  EXPECT_EQ(columns, 0);
  // Repairs the date, so that the next open runs the whole upgrade again and succeeds.
  sqlite3_exec(db, "UPDATE events SET start_date='2025-03-01'", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  auto retried = ExternalCalendarStore::open_path(path);
  ASSERT_TRUE(retried) << retried.error().message;
  EXPECT_EQ(pending_of(*retried, "external:a"), R"([{"start":"2025-02-27","end":"2025-04-03"}])");
}

TEST_F(StoreFixture, CalendarsListDevicesFirstThenByNameIgnoringCase) {
  auto store = open_store();
  add_calendar(store, "me", "3", "Beta");
  add_calendar(store, "me", "1", "alpha");
  add_calendar(store, "me", "9", "Zed", "device");
  auto rows = store.list_calendars();
  ASSERT_TRUE(rows);
  std::vector<std::string> names;
  for (const auto& r : *rows) names.push_back(r.name);
  // "Zed" leads because it is a device calendar. Among the others the order ignores case; by bytes
  // "Beta" would come before "alpha".
  EXPECT_EQ(names, (std::vector<std::string>{"Zed", "alpha", "Beta"}));
  // An unknown id is a successful read with no value, not an error.
  EXPECT_FALSE(*store.find_calendar("external:none"));
  {
    auto db = store.connection();
    // The kind differs from a valid one only by its capital letter. SQLite's check has to be
    // switched off to store it, and the one bad row makes the whole listing fail instead of being
    // left out.
    ASSERT_TRUE(db->exec("PRAGMA ignore_check_constraints = ON; UPDATE calendars SET kind='Google' WHERE name='Beta'"));
  }
  EXPECT_EQ(store.list_calendars().error().message, "Unknown external calendar source");
}

// The window is half-open: an event that ends at 09:00, when the window starts, is outside, and so
// is one that starts at 18:00, when it ends. All-day events are compared by date and timed ones by
// instant, which is why the window carries both pairs of bounds.
TEST_F(StoreFixture, WindowReadSelectsOverlapsInStartOrder) {
  auto store = open_store();
  const auto cal = add_calendar(store, "me", "c", "C");
  const std::vector<ExternalEvent> events = {
      timed_event(cal, "ends-at-start", "2025-03-01T08:00:00Z", "2025-03-01T09:00:00Z"),
      timed_event(cal, "inside", "2025-03-01T09:30:00Z", "2025-03-01T10:00:00Z"),
      all_day_event(cal, "day", ymd(2025, 3, 1), ymd(2025, 3, 2)),
      timed_event(cal, "starts-at-end", "2025-03-01T18:00:00Z", "2025-03-01T19:00:00Z"),
  };
  ASSERT_TRUE(replace_external_window(store, {.calendar_ids = {cal}, .window_start = ymd(2025, 1, 1),
                                              .window_end = ymd(2026, 1, 1),
                                              .start_utc = utc("2025-01-01T00:00:00Z"),
                                              .end_utc = utc("2026-01-01T00:00:00Z"), .events = events}));
  auto read = list_events(store, ExternalEventWindow{ymd(2025, 3, 1), ymd(2025, 3, 2), utc("2025-03-01T09:00:00Z"),
                                                     utc("2025-03-01T18:00:00Z")});
  ASSERT_TRUE(read);
  std::vector<std::string> remotes;
  for (const auto& e : *read) remotes.push_back(e.remote_id);
  EXPECT_EQ(remotes, (std::vector<std::string>{"day", "inside"}));
  // The whole event is compared, so each field has to survive being stored and read back.
  EXPECT_EQ(*find_event(store, events[1].id), events[1]);
}

TEST_F(StoreFixture, BadStoredRowsFailTheWholeRead) {
  auto store = open_store();
  const auto cal = add_calendar(store, "me", "c", "C");
  struct Case { const char* all_day; const char* start_date; const char* start_utc; const char* error; };
  // all_day decides which start column is read, so a NULL there is reported as missing even if the
  // other kind of row could do without it. "2025-03-01" is a good date but not a full timestamp,
  // hence the parser's "premature end of input".
  const Case cases[] = {
      {"1", "2025-02-30", nullptr, "Invalid external all day date"},
      {"1", nullptr, nullptr, "Missing external all day date"},
      {"0", nullptr, "2025-03-01", "premature end of input"},
      {"0", nullptr, nullptr, "Missing external time"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    {
      auto db = store.connection();
      // Each case inserts under the same id, so the previous row has to go first.
      ASSERT_TRUE(db->exec("DELETE FROM events"));
      // The column's integer affinity stores the bound text "1" as 1.
      ASSERT_TRUE(run_statement(*db,
                                "INSERT INTO events VALUES ('external:e', ?1, 'r', 't', '', '', ?2, ?3, '2025-03-03', "
                                "?4, '2025-03-03T00:00:00.000Z', '', '{}')",
                                {cal, c.all_day, c.start_date ? std::optional<std::string>(c.start_date) : std::nullopt,
                                 c.start_utc ? std::optional<std::string>(c.start_utc) : std::nullopt}));
    }
    auto read = list_events(store, std::nullopt);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message, c.error);
  }
}

// A day starts at its first existing local instant. In São Paulo that was 01:00 at UTC-2, so 03:00
// UTC. Berlin's midnight on 1 March is 23:00 UTC the day before, and an unknown zone falls back to
// UTC.
TEST(WindowBounds, DayStartSkipsAMissingMidnight) {
  // Clocks went forward at midnight in São Paulo on 2018-11-04.
  EXPECT_EQ(utc_to_rfc3339(window_bound_utc(ymd(2018, 11, 4), "America/Sao_Paulo")), "2018-11-04T03:00:00.000Z");
  EXPECT_EQ(utc_to_rfc3339(window_bound_utc(ymd(2026, 3, 1), "Europe/Berlin")), "2026-02-28T23:00:00.000Z");
  EXPECT_EQ(utc_to_rfc3339(window_bound_utc(ymd(2026, 3, 1), "No/Such_Zone")), "2026-03-01T00:00:00.000Z");
}

// Starts each test with calendars A and B and two March events in A, already stored from the march
// request. Tests then change that same request and send it again, so whatever they leave unchanged
// equals the stored data.
class ReplacementFixture : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    cal_a = add_calendar(store, "me", "a", "A");
    cal_b = add_calendar(store, "me", "b", "B");
    march.calendar_ids = {cal_a, cal_b};
    march.window_start = ymd(2025, 3, 1);
    march.window_end = ymd(2025, 4, 1);
    march.start_utc = utc("2025-03-01T00:00:00Z");
    march.end_utc = utc("2025-04-01T00:00:00Z");
    march.events = {timed_event(cal_a, "1", "2025-03-03T10:00:00Z", "2025-03-03T11:00:00Z"),
                    all_day_event(cal_a, "2", ymd(2025, 3, 5), ymd(2025, 3, 6))};
    auto calendars = store.list_calendars();
    // Listed by name, so metadata[0] is A and metadata[1] is B; tests rely on these positions.
    march.metadata = *calendars;
    ASSERT_TRUE(replace_external_window(store, march));
    // Switched on only after the first write, so that later calls compare the request with the
    // stored rows before writing.
    march.compare = CompareMode::On;
  }
  ExternalCalendarStore store = open_store();
  std::string cal_a, cal_b;
  WindowReplacement march;
};

// Three outcomes: true without a new generation when nothing differs, false when the expected
// generation is out of date, and true with one raise when something was written. False is a normal
// result and not an error, so callers have to look at the value as well.
TEST_F(ReplacementFixture, UnchangedWindowWritesNothingAndAMovedStoreIsRefused) {
  march.expected_generation = store.change_generation();
  ASSERT_EQ(replace_external_window(store, march), true);
  EXPECT_EQ(store.change_generation(), march.expected_generation);

  march.metadata[1].color_hex = "#039be5";
  // One less than the current generation stands for a caller that read the store before its last
  // change. The new colour must not be stored.
  march.expected_generation = store.change_generation() - 1;
  EXPECT_EQ(replace_external_window(store, march), false);
  EXPECT_EQ(store.find_calendar(cal_b).value()->color_hex, "#4285f4");

  march.expected_generation = store.change_generation();
  EXPECT_EQ(replace_external_window(store, march), true);
  // A replacement counts as one change however many rows it touches.
  EXPECT_EQ(store.change_generation(), march.expected_generation + 1);
  EXPECT_EQ(store.find_calendar(cal_b).value()->color_hex, "#039be5");
}

TEST_F(ReplacementFixture, FailedUpsertRollsBackTheMetadataAndDeletion) {
  // An id in the list whose calendar row is gone: the foreign key refuses the insert.
  const std::string ghost = external_local_id(ExternalKind::Google, "calendar", "me", "ghost");
  march.calendar_ids.push_back(ghost);
  march.events.push_back(timed_event(ghost, "g", "2025-03-09T10:00:00Z", "2025-03-09T11:00:00Z"));
  march.metadata[0].name = "Renamed";
  march.expected_generation = store.change_generation();
  const auto before = store.change_generation();
  EXPECT_FALSE(replace_external_window(store, march));
  // The rename, the removal of the window's old events and the generation all belong to one
  // transaction, so none of them remains: A keeps its name and both March events are still there.
  EXPECT_EQ(store.find_calendar(cal_a).value()->name, "A");
  EXPECT_EQ(event_count(store), 2u);
  EXPECT_EQ(store.change_generation(), before);
}

// Each case spoils one thing in an otherwise valid request, and the message shows which check
// refused it. Bounds must not be empty, by date or by instant; ids must be unique and of the
// external form; and a timed event must end after it starts.
TEST_F(ReplacementFixture, ArgumentChecks) {
  struct Case { const char* error; std::function<void(WindowReplacement&)> change; };
  // In the case of the different calendar, the list is cut to B alone while the events belong to
  // A. Its metadata is cleared too, so that the metadata check cannot answer first.
  const Case cases[] = {
      {"External calendar window has invalid bounds", [](auto& r) { r.window_end = r.window_start; }},
      {"External calendar window has invalid bounds", [](auto& r) { r.end_utc = r.start_utc; }},
      {"External calendar replacement has invalid IDs", [](auto& r) { r.calendar_ids.push_back(r.calendar_ids[0]); }},
      {"External calendar replacement has invalid IDs", [](auto& r) { r.calendar_ids.push_back("google:x"); }},
      {"External event belongs to a different calendar", [](auto& r) { r.calendar_ids.pop_back(); r.calendar_ids[0] = r.metadata[1].id; r.metadata.clear(); }},
      {"External calendar has invalid identity or name", [](auto& r) { r.metadata[0].name = "  "; }},
      {"External calendar metadata belongs to a different source", [](auto& r) { r.metadata[0].source = ExternalCalendarSource::Device; }},
      {"Invalid timed event interval", [](auto& r) { std::get<TimedTimes>(r.events[0].time).end_utc = std::get<TimedTimes>(r.events[0].time).start_utc; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    // A fresh copy for each case, so the changes do not add up.
    WindowReplacement r = march;
    c.change(r);
    auto result = replace_external_window(store, r);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, c.error);
  }
}

// A commit covers the main window, here March for both calendars, and each calendar's planned
// pending windows, here 29 April to 3 June for B. Events stored in these windows are replaced by
// the fetched ones, and the marks are removed in the same step.
TEST_F(ReplacementFixture, PlanCommitReplacesPendingWindowsAndClearsTheirMarks) {
  {
    auto db = store.connection();
    ASSERT_TRUE(run_statement(*db, "UPDATE calendars SET pending_refresh_json=?1 WHERE id=?2",
                              {R"([{"start":"2025-04-29","end":"2025-06-03"}])", cal_b}));
  }
  // The May event lies inside B's pending window and the July event outside both windows, so they
  // show where the deletion stops.
  auto in_may = timed_event(cal_b, "may", "2025-05-10T10:00:00Z", "2025-05-10T11:00:00Z");
  auto in_july = timed_event(cal_b, "july", "2025-07-10T10:00:00Z", "2025-07-10T11:00:00Z");
  ASSERT_TRUE(replace_external_window(store, {.calendar_ids = {cal_b}, .window_start = ymd(2025, 5, 1),
                                              .window_end = ymd(2025, 8, 1), .start_utc = utc("2025-05-01T00:00:00Z"),
                                              .end_utc = utc("2025-08-01T00:00:00Z"), .events = {in_may, in_july}}));
  // A second copy of event 1 with the same id, as happens when two fetched windows overlap. It
  // comes last in the list, and its title is the one stored.
  auto fresh = march.events[0];
  fresh.title = "Pending copy";
  RefreshPlanCommit commit{.calendars = *store.list_calendars(),
                           .plan = {{cal_b, {{ymd(2025, 4, 29), ymd(2025, 6, 3)}}}},
                           .window_start = march.window_start, .window_end = march.window_end,
                           .start_utc = march.start_utc, .end_utc = march.end_utc,
                           .events = {march.events[0], march.events[1], fresh},
                           .metadata = {},
                           .expected_generation = store.change_generation() - 1};
  EXPECT_EQ(commit_refresh_plan(store, commit).error().message,
            "External calendars changed during sync; retrying shortly");
  // A commit from an outdated generation leaves the mark in place, so the months are still known
  // to need fetching.
  EXPECT_EQ(pending_of(store, cal_b), R"([{"start":"2025-04-29","end":"2025-06-03"}])");

  commit.expected_generation = store.change_generation();
  ASSERT_TRUE(commit_refresh_plan(store, commit));
  EXPECT_EQ(pending_of(store, cal_b), "[]");
  auto all = *list_events(store, std::nullopt);
  std::vector<std::string> remotes;
  for (const auto& e : all) remotes.push_back(e.remote_id + ":" + e.title);
  // May's event no longer comes from Google and goes; July lies outside every window.
  EXPECT_EQ(remotes, (std::vector<std::string>{"1:Pending copy", "2:Event 2", "july:Event july"}));

  // The plan now names a calendar that commit.calendars does not list, and the whole commit is
  // refused.
  commit.plan.push_back({external_local_id(ExternalKind::Google, "calendar", "me", "new"), {}});
  EXPECT_EQ(commit_refresh_plan(store, commit).error().message, "Refresh calendar selection changed");
}

class SlotFixture : public tavik::testing::ClientServicesTest {};

// Two slots that open the same account's store get one connection and one generation, so a change
// made through one is seen through the other. Signing in as someone else makes the same slot open
// another store.
TEST_F(SlotFixture, SlotsOfOneAccountShareOneConnection) {
  ::setenv("APPDATA", (m_dir / "appdata").c_str(), 1);
  ExternalStoreSlot first;
  ExternalStoreSlot second;
  // Without a signed-in user there is no account to choose a file for, so opening is an error.
  EXPECT_EQ(ExternalCalendarStore::open(first).error().message, "Sign in before using connected calendars");
  sign_in("user-1");
  auto a = ExternalCalendarStore::open(first);
  auto b = ExternalCalendarStore::open(second);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(a->shares_connection_with(*b));
  a->raise_change_generation();
  EXPECT_EQ(b->change_generation(), 1u);
  // The file name has 72 characters where the user id has six, so the id itself does not serve as
  // the name.
  EXPECT_EQ(a->path().filename().string().size(), 64u + 8u);
  sign_in("user-2");
  auto c = ExternalCalendarStore::open(first);
  ASSERT_TRUE(c);
  EXPECT_FALSE(c->shares_connection_with(*a));
  // Spaces around the user id are ignored: this is the first account again, and as a is still
  // alive, its connection is shared instead of a second one being opened.
  sign_in(" user-1 ");
  auto d = ExternalCalendarStore::open(first);
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->shares_connection_with(*a));
  ::unsetenv("APPDATA");
}

// Once another account signs in, nothing holds the first account's database
// open any more: removing its file leaves that account an empty cache when it
// signs in again, not the calendars of a file that is gone.
TEST_F(SlotFixture, AnotherAccountSigningInLetsTheFirstAccountsStoreClose) {
  ::setenv("APPDATA", (m_dir / "appdata").c_str(), 1);
  ExternalStoreSlot slot;
  sign_in("user-1");
  std::filesystem::path first_file;
  {
    // The block ends this handle's life, so that from here on only the slot could keep the first
    // store open.
    auto first = ExternalCalendarStore::open(slot);
    ASSERT_TRUE(first) << first.error().message;
    StoreFixture::add_calendar(*first, "me@example.com", "primary", "Work");
    ASSERT_EQ(first->list_calendars()->size(), 1u);
    first_file = first->path();
  }
  sign_in("user-2");
  auto second = ExternalCalendarStore::open(slot);
  ASSERT_TRUE(second) << second.error().message;
  EXPECT_NE(second->path(), first_file);
  // On Unix a file can be removed while it is open, so this succeeding proves little; the empty
  // list below is the real check. A connection still held would go on showing "Work" from the
  // removed file.
  ASSERT_TRUE(std::filesystem::remove(first_file));
  sign_in("user-1");
  auto again = ExternalCalendarStore::open(slot);
  ASSERT_TRUE(again) << again.error().message;
  auto calendars = again->list_calendars();
  ASSERT_TRUE(calendars) << calendars.error().message;
  EXPECT_TRUE(calendars->empty());
  // The store was created anew at the same path, as the path depends only on the account and the
  // data folder.
  EXPECT_TRUE(std::filesystem::exists(first_file));
  ::unsetenv("APPDATA");
}

// The database keeps the account's connected calendars: like the other
// private records it lives only in folders of this user that nobody else may
// write to, checked from the data folder down, and is readable by its owner only.
TEST_F(SlotFixture, TheStoreOpensOnlyInPrivateFoldersFromTheDataFolderDown) {
  namespace fs = std::filesystem;
  sign_in("user-1");
  const fs::path elsewhere = m_dir / "elsewhere";
  fs::create_directories(elsewhere);
  // Creates the app's folder with the store's folder inside it, but sets the mode on the app's
  // folder only; cases about the inner folder change that one themselves.
  const auto made = [](const fs::path& d, fs::perms mode = fs::perms::owner_all) {
    fs::create_directories(d / "external_calendars");
    fs::permissions(d, mode);
  };
  // plant prepares the folders before the store is opened, and opens says whether that must
  // succeed. Reading by others is accepted on existing folders, but a link, write access for group
  // or others, or another owner is refused, at whichever level it occurs.
  const struct {
    const char* what;
    std::function<void(const fs::path& desktop, const fs::path& database)> plant;
    bool opens;
    bool needs_root = false;  // only root can give a folder to another user
  } cases[] = {
      {"nothing there yet", [](const fs::path&, const fs::path&) {}, true},
      {"folders of an earlier version, readable by all",
       [&](const fs::path& d, const fs::path&) {
         made(d, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                     fs::perms::others_exec);
       },
       true},
      {"the app's folder a link elsewhere",
       [&](const fs::path& d, const fs::path&) { fs::create_directory_symlink(elsewhere, d); }, false},
      {"the store's folder a link elsewhere",
       [&](const fs::path& d, const fs::path&) {
         // Only the app's folder is real here, so the link is met one level further down than in
         // the case before.
         fs::create_directories(d);
         fs::create_directory_symlink(elsewhere, d / "external_calendars");
       },
       false},
      {"the app's folder writable by others", [&](const fs::path& d, const fs::path&) { made(d, fs::perms::all); },
       false},
      {"the store's folder writable by its group",
       [&](const fs::path& d, const fs::path&) {
         made(d);
         fs::permissions(d / "external_calendars", fs::perms::owner_all | fs::perms::group_write);
       },
       false},
      {"the database a link elsewhere",
       [&](const fs::path& d, const fs::path& database) {
         made(d);
         fs::create_symlink(elsewhere / "planted.sqlite3", database);
       },
       false},
      {"the app's folder another user's",
       [&](const fs::path& d, const fs::path&) {
         made(d);
         ASSERT_EQ(::chown(d.c_str(), 65534, 65534), 0);
       },
       false, true},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Changing a folder's owner needs root, so without it this case is passed over and the others
    // still run.
    if (c.needs_root && ::geteuid() != 0) continue;
    // A new data folder for each case, so one case's links and modes cannot affect the next. The
    // first case gets appdata-0, which the check after the loop relies on.
    const fs::path appdata = m_dir / ("appdata-" + std::to_string(round++));
    fs::create_directories(appdata);
    ::setenv("APPDATA", appdata.c_str(), 1);
    // The database path is worked out after APPDATA is set, so it lies in this round's folder.
    c.plant(appdata / "tavikcal-desktop", *external_store_path("user-1"));
    ExternalStoreSlot slot;
    auto store = ExternalCalendarStore::open(slot);
    EXPECT_EQ(store.has_value(), c.opens) << (store ? store->path().string() : store.error().cause);
    // The link's target must stay empty even when opening fails, which shows that nothing was
    // created through the link before it was refused.
    EXPECT_TRUE(fs::is_empty(elsewhere));
    if (!store) continue;
    // The permission bits alone are compared: read and write for the owner and nothing for anyone
    // else, also inside the older folders that others can read.
    EXPECT_EQ(fs::status(store->path()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
  }
  ::unsetenv("APPDATA");
  // Folders it makes itself are its owner's alone.
  for (const fs::path& p : {m_dir / "appdata-0/tavikcal-desktop", m_dir / "appdata-0/tavikcal-desktop/external_calendars"}) {
    EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms::owner_all) << p;
  }
}

}  // namespace
}  // namespace qim_app_shared::external_calendars


namespace qim_app_shared::external_calendars {
namespace {

// Joins the service's calendars with the connected ones from the signed-in account's store into
// one list for choosing what to export. A hidden calendar and one with a blank id are left out.
TEST_F(SlotFixture, ExportChoicesJoinShownServiceCalendarsAndConnectedOnesByName) {
  ::setenv("APPDATA", (m_dir / "appdata").c_str(), 1);
  sign_in("user-1");
  ExternalStoreSlot slot;
  auto store = ExternalCalendarStore::open(slot);
  ASSERT_TRUE(store);
  const auto google_id = StoreFixture::add_calendar(*store, "me", "g", "Beta");
  auto calendars = qim_app_shared::core::calendar_store::CalendarHandle::create();
  auto named = [](std::string id, std::string name, std::string colour = {}) {
    qim_app_shared::core::horlane::Calendar calendar;
    calendar.id = std::move(id);
    calendar.name = std::move(name);
    calendar.colour = std::move(colour);
    return calendar;
  };
  // The colours cover three cases: "#ABCDEF" is put in lower case, while "teal", which is no hex
  // colour, and an empty colour both become the default #5995da.
  calendars.set_calendars({named("c1", "Alpha", "#ABCDEF"), named("c2", "alpha"), named("c3", "Alpha", "teal"),
                           named("hidden", "Zed"), named("  ", "Blank")});
  calendars.set_calendar_visible("hidden", qim_app_shared::core::calendar_store::CalendarVisibility::Hidden);
  auto choices = export_calendar_choices(slot, calendars);
  ASSERT_TRUE(choices) << choices.error().message;
  // Names are ordered by bytes, so "alpha" comes after "Beta", unlike in list_calendars, which
  // ignores case. The two calendars named "Alpha" both stay, with c1 before c3.
  const std::vector<ExportCalendarChoice> want = {
      {"c1", "Alpha", "#abcdef"}, {"c3", "Alpha", "#5995da"}, {google_id, "Beta", "#4285f4"}, {"c2", "alpha", "#5995da"}};
  EXPECT_EQ(*choices, want);
  ::unsetenv("APPDATA");
}

}  // namespace
}  // namespace qim_app_shared::external_calendars
