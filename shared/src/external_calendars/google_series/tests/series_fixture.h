/*
 * Prepares what the series tests share: a cache file in the test's directory, one writable
 * calendar registered both on the loopback Google and in that cache, and the series itself. Tests
 * read Google's side through transport and stored, turn its JSON into editor payloads with
 * read_event and following_from, and compare the two sides after a save or deletion. Google's side
 * is addressed by kAccount and kCalendar, the cached rows by calendar_id, so the three must keep
 * naming the same calendar. The base SetUp has to run first, because the directory and the
 * loopback Google used here are inherited.
 */
#pragma once
// A weekly Google series of ten (Mondays 09:00 Berlin from 2024-01-01) on the
// loopback Google, with its fifth occurrence edited and its seventh
// cancelled, and a cache holding the calendar.

#include <string>

#include <nlohmann/json.hpp>

#include "external_calendars/google/google_events.h"
#include "external_calendars/google_series/occurrence_snapshot.h"
#include "external_calendars/google_series/series_transport.h"
#include "external_calendars/local_id.h"
#include "external_calendars/store.h"
#include "external_calendars/stored_event_writes.h"
#include "external_calendars/stored_events.h"
#include "external_calendars/tests/google_fixture.h"

namespace qim_app_shared::external_calendars::google_series::testing {

using nlohmann::json;
using external_calendars::testing::kAccount;

inline constexpr const char* kCalendar = "work";
inline constexpr const char* kMaster = "weekly1";

// The id Google gives the occurrence of `series` starting at `stamp` (UTC).
inline std::string occurrence_id(const std::string& series, const std::string& stamp) { return series + "_" + stamp; }

class SeriesFixture : public external_calendars::testing::GoogleFixture {
 protected:
  void SetUp() override {
    GoogleFixture::SetUp();
    auto opened = ExternalCalendarStore::open_path(m_dir / "external.sqlite3");
    ASSERT_TRUE(opened) << opened.error().message;
    store.emplace(*opened);
    google.put_calendar(kAccount, json{{"id", kCalendar}, {"summary", "Work"}, {"accessRole", "owner"}}.dump());
    // The local id is computed from kind, account and remote id, and read_event later stamps this
    // same value on its events, which ties them to the row inserted below.
    calendar_id = external_local_id(ExternalKind::Google, "calendar", kAccount, kCalendar);
    auto db = store->connection();
    // Parameter 3 fills both remote_id and name, so the cache calls the calendar "work" while
    // Google shows "Work".
    auto r = run_statement(*db,
                           "INSERT INTO calendars (id, kind, account, remote_id, name, color_hex, writable, "
                           "pending_refresh_json) VALUES (?1, 'google', ?2, ?3, ?3, '#4285f4', 1, '[]')",
                           {calendar_id, kAccount, kCalendar});
    ASSERT_TRUE(r) << r.error().message;
    put_series();
  }

  // The offset is fixed at +01:00, which is right for Berlin in winter only. The tenth occurrence
  // falls on 4 March, before summer time starts, so every slot of the series fits: 09:00 here is
  // 08:00 UTC, the T080000Z in the occurrence ids.
  static json berlin(const std::string& local) {
    return {{"dateTime", local + "+01:00"}, {"timeZone", "Europe/Berlin"}};
  }

  // Only the master and two exceptions are put; the tests still read plain occurrences such as 8
  // January by id, which the loopback works out from the rule. Counting weeks from 1 January, the
  // fifth slot is 29 January and the seventh 12 February.
  void put_series() {
    google.put_event(kAccount, kCalendar,
                     json{{"id", kMaster},
                          {"iCalUID", "weekly1@google.com"},
                          {"etag", "\"m1\""},
                          {"status", "confirmed"},
                          {"summary", "Standup"},
                          {"colorId", "5"},
                          {"start", berlin("2024-01-01T09:00:00")},
                          {"end", berlin("2024-01-01T09:30:00")},
                          {"recurrence", {"RRULE:FREQ=WEEKLY;COUNT=10"}}}
                         .dump());
    // Keeps its original slot but lasts an hour instead of thirty minutes and has its own title,
    // so a copy carried to another series can be told from a plain occurrence.
    google.put_event(kAccount, kCalendar,
                     json{{"id", occurrence_id(kMaster, "20240129T080000Z")},
                          {"iCalUID", "weekly1@google.com"},
                          {"etag", "\"e5\""},
                          {"status", "confirmed"},
                          {"recurringEventId", kMaster},
                          {"originalStartTime", berlin("2024-01-29T09:00:00")},
                          {"summary", "Standup with demo"},
                          {"start", berlin("2024-01-29T09:00:00")},
                          {"end", berlin("2024-01-29T10:00:00")}}
                         .dump());
    // A cancelled occurrence has no title or times of its own; originalStartTime alone says which
    // slot is missing.
    google.put_event(kAccount, kCalendar,
                     json{{"id", occurrence_id(kMaster, "20240212T080000Z")},
                          {"iCalUID", "weekly1@google.com"},
                          {"status", "cancelled"},
                          {"recurringEventId", kMaster},
                          {"originalStartTime", berlin("2024-02-12T09:00:00")}}
                         .dump());
  }

  GoogleSeriesTransport transport() {
    auto opened = open_series_transport(access(), kCalendar, "user-1");
    // EXPECT stands here because gtest's ASSERT macros return without a value and so cannot be
    // used in a function that returns one.
    EXPECT_TRUE(opened);
    return *opened;
  }

  ExternalEvent read_event(const json& event) {
    auto read = google::read_google_event(kAccount, kCalendar, event.dump());
    EXPECT_TRUE(read) << (read ? "" : read.error().message);
    // The reader's answer can hold other alternatives, and std::get throws unless this one is an
    // ExternalEvent, so pass only events that are not cancelled.
    auto out = std::get<ExternalEvent>(*read);
    out.calendar_id = calendar_id;
    return out;
  }

  // What the editor holds after opening "this and following" on the
  // occurrence starting at `stamp`: the master marked "all" and the
  // occurrence as Google gives them, combined by the snapshot builder.
  ExternalEvent following_from(const std::string& stamp) {
    auto t = transport();
    auto master = get_event(t, kMaster).value().value();
    // The scope is set on the JSON before read_event runs, so the reader sees it together with
    // Google's own fields.
    master["tavik_edit_scope"] = "all";
    auto selected = get_event(t, occurrence_id(kMaster, stamp)).value().value();
    auto snapshot = snapshot_google_occurrence(read_event(master), read_event(selected));
    EXPECT_TRUE(snapshot) << (snapshot ? "" : snapshot.error().message);
    return *snapshot;
  }

  // Answers a null JSON value when no event has the id, which is how tests check for removal. A
  // cancelled event that the loopback still holds comes back as an object, not as null.
  json stored(const std::string& id) {
    for (const auto& text : google.events(kAccount, kCalendar)) {
      json e = json::parse(text);
      if (e.value("id", "") == id) return e;
    }
    return nullptr;
  }

  std::size_t calendar_requests() { return google.calendar_request_count(); }

  // Optional so that SetUp can open it late and a test can close it with reset before other
  // processes open the same file.
  std::optional<ExternalCalendarStore> store;
  std::string calendar_id;
};

}  // namespace qim_app_shared::external_calendars::google_series::testing
