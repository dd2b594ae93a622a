/*
 * Gives each test its own folder, opens SQLite stores in it, and builds calendars and events whose
 * ids are derived the same way each time. Calendars are inserted directly as rows, while the event
 * helpers only build values that a test then passes to the code it exercises. The calendar id
 * returned by add_calendar is what the event helpers expect.
 */
#pragma once
// A store in a temporary file, with helpers to seed calendars and events.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "external_calendars/external_event.h"
#include "external_calendars/local_id.h"
#include "external_calendars/store.h"
#include "external_calendars/stored_events.h"

namespace qim_app_shared::external_calendars::testing {

inline Date ymd(int y, unsigned m, unsigned d) {
  return Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

// For well-formed literals only, as the parse result is used unchecked.
inline UtcTime utc(const char* text) { return *parse_rfc3339(text); }

class StoreFixture : public ::testing::Test {
 public:
  // The folder exists from construction, so derived fixtures can open
  // stores in their member initialisers.
  StoreFixture() {
    // The process id and the test's name keep tests that run side by side apart; a folder left by
    // an earlier run with the same pair is cleared first.
    m_dir = std::filesystem::temp_directory_path() /
            ("external-store-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  // The same name opens the same file again, so a second store in one test needs another name.
  ExternalCalendarStore open_store(const std::string& name = "store.sqlite3") {
    auto store = ExternalCalendarStore::open_path(m_dir / name);
    EXPECT_TRUE(store) << (store ? "" : store.error().message);
    return *store;
  }

  static std::string add_calendar(const ExternalCalendarStore& store, const std::string& account,
                                  const std::string& remote, const std::string& name,
                                  const std::string& kind = "google", const std::string& pending = "[]") {
    // Only "device" gets a device id; any other kind text gets a Google one, while the row stores
    // the text as given.
    const std::string id = external_local_id(kind == "device" ? ExternalKind::Device : ExternalKind::Google,
                                             "calendar", account, remote);
    auto db = store.connection();
    auto r = run_statement(*db,
                           "INSERT INTO calendars (id, kind, account, remote_id, name, color_hex, writable, "
                           "pending_refresh_json) VALUES (?1, ?2, ?3, ?4, ?5, '#4285f4', 1, ?6)",
                           {id, kind, account, remote, name, pending});
    EXPECT_TRUE(r) << (r ? "" : r.error().message);
    return id;
  }

  static ExternalEvent timed_event(const std::string& calendar_id, const std::string& remote, const char* start,
                                   const char* end) {
    ExternalEvent e;
    // Calendar and remote id fix the local id, so building the same pair twice describes the same
    // row, and one remote id in two calendars gives two rows.
    e.id = external_local_id(ExternalKind::Google, "event", calendar_id, remote);
    e.calendar_id = calendar_id;
    e.remote_id = remote;
    e.title = "Event " + remote;
    e.source_json = "{\"id\":\"" + remote + "\"}";
    e.time = TimedTimes{utc(start), utc(end), "Europe/Berlin"};
    return e;
  }

  static ExternalEvent all_day_event(const std::string& calendar_id, const std::string& remote, Date start, Date end) {
    // The times passed here are placeholders, replaced below. The end date is exclusive: 1 to 2
    // March is one day.
    ExternalEvent e = timed_event(calendar_id, remote, "2000-01-01T00:00:00Z", "2000-01-01T01:00:00Z");
    e.time = AllDayTimes{start, end};
    return e;
  }

  std::filesystem::path m_dir;
};

}  // namespace qim_app_shared::external_calendars::testing
