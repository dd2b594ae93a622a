/*
 * Supplies the cache tests with fixed inputs: a fully populated model, the JSON body and cells it
 * is built around, a temporary data folder and a clock that moves only when told. The model uses
 * fixed ids, dates and times, so two calls with the same generation give equal models. TempDataDir
 * works through the process environment, so it must be constructed before code that looks up the
 * data folder and outlive its use.
 */
#pragma once
// Small wellbeing models for the cache and merge tests, a data folder of
// their own, and a controller clock the tests move by hand.

#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "core/wellbeing/wellbeing_cache.h"
#include "core/wellbeing/wellbeing_clock.h"

namespace qim_app_shared::core::wellbeing::testing {

inline const std::string kHabitA = "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa";
inline const std::string kHabitB = "bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb";
inline const std::string kPolicyA = "cccccccc-cccc-4ccc-8ccc-cccccccccccc";

inline std::string sample_habit_body(const std::string& uuid) {
  return R"({"uuid":")" + uuid + R"(","title":"T","question":"","description":"","colour":"#000","icon":"b",)"
         R"("categories":[],"tags":[],"order":1,"time_of_day":"","start_date":"2024-01-01","version":1,)"
         R"("created_at_ms":0,"updated_at_ms":0,"deleted":false})";
}

inline Cell sample_cell(const std::string& habit, const std::string& date) {
  Cell c;
  c.habit_uuid = habit;
  c.date = date;
  c.period_start = date;
  c.period_end = date;
  c.state = "success";
  c.value = "1";
  c.goal = R"({"comparator":"at_least","value":"1"})";
  // The largest value the cache format accepts for flags, so a narrower type would show up in a
  // round trip.
  c.flags = 65535;
  c.progress = 0.5;
  c.version = 3;
  c.policy_uuid = kPolicyA;
  c.next_boundary_ms = 1'709'337'600'000;
  c.answer_kind = "boolean";
  return c;
}

/// A model with every member set: two habits, records, cells over two
/// months, a period, coverage and a policy index.
inline WellbeingCache sample_model(const std::string& generation = "gen-1") {
  WellbeingCache m;
  m.generation = generation;
  m.receipt = std::string(64, '1');
  m.sync_cursor = "c7";
  m.server_now_ms = 1'709'251'200'000;
  // 86,400,000 ms, one day, after server_now_ms: midnight UTC from 1 to 2 March 2024.
  m.next_boundary_ms = 1'709'337'600'000;
  m.from_date = "2024-02-01";
  m.to_date = "2024-03-03";
  m.catalogue_complete = true;
  m.order = {kHabitA, kHabitB};
  // The new model is the only holder of its map, so edit() makes no copy and the reference serves
  // all the inserts below.
  auto& records = m.records.edit();
  records[{"habit", kHabitA}] = Record{"habit", kHabitA, 1, std::string(64, 'a'), false, "", "", R"({"title":"Walk"})"};
  records[{"policy", kPolicyA}] = Record{"policy", kPolicyA, 2, std::string(64, 'b'), false, kHabitA, "", "{}"};
  records[{"habit_deletion", "dddddddd-dddd-4ddd-8ddd-dddddddddddd"}] =
      Record{"habit_deletion", "dddddddd-dddd-4ddd-8ddd-dddddddddddd", 0, "", true, "", "", "{}"};
  auto& cells = m.cells.edit();
  // The days run over the leap day and into March, so the cells fall in two months.
  for (const char* day : {"2024-02-28", "2024-02-29", "2024-03-01"}) cells[{kHabitA, day}] = sample_cell(kHabitA, day);
  cells[{kHabitB, "2024-03-01"}] = sample_cell(kHabitB, "2024-03-01");
  // Leaves one cell without progress, so both the set and the unset form are covered.
  cells[{kHabitB, "2024-03-01"}].progress.reset();
  m.periods.edit()[{kHabitA, "2024-02-26"}] = sample_cell(kHabitA, "2024-02-26");
  // The same uuid as the habit_deletion record above.
  m.deleted_habits = {"dddddddd-dddd-4ddd-8ddd-dddddddddddd"};
  m.policy_ids[kHabitA] = {kPolicyA};
  m.settings_uuid = "eeeeeeee-eeee-4eee-8eee-eeeeeeeeeeee";
  m.coverage.ranges[kHabitA] = {{"2024-02-01", "2024-03-03"}};
  m.coverage.epochs[kHabitA] = 2;
  return m;
}

/// Points the application-data folder at a fresh temporary folder for the
/// test's life.
class TempDataDir {
 public:
  TempDataDir() {
    static std::atomic<int> counter{0};
    // The process id separates test programs running at once, and the counter separates folders
    // within one process.
    m_dir = std::filesystem::temp_directory_path() /
            ("wellbeing-cache-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A folder left by an earlier process with the same id would bring old files into the test.
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
    ::setenv("APPDATA", m_dir.c_str(), 1);
  }
  ~TempDataDir() {
    ::unsetenv("APPDATA");
    // The overload with an error code does not throw on a failed removal, which in a destructor
    // would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
  }
  const std::filesystem::path& path() const { return m_dir; }

 private:
  std::filesystem::path m_dir;
};

class ManualWellbeingClock : public WellbeingClock {
 public:
  Instant now() const override { return m_now; }
  std::int64_t utc_now_ms() const override { return m_utc_ms; }
  // Moves the steady and the UTC time together, as passing time does; set_utc_ms shifts UTC alone,
  // like a changed system clock.
  void advance(std::chrono::milliseconds by) {
    m_now += by;
    m_utc_ms += by.count();
  }
  void set_utc_ms(std::int64_t ms) { m_utc_ms = ms; }

 private:
  // Starts a day above zero, so tests can subtract up to 24 hours without a negative instant.
  Instant m_now{std::chrono::hours(24)};
  std::int64_t m_utc_ms = 1'709'251'200'000;  // 2024-03-01T00:00:00Z
};

}  // namespace qim_app_shared::core::wellbeing::testing
