// A large wellbeing Bootstrap: 100 habits with their policies and 32 days of
// cells each, about 1 MiB on the wire. Decoding the reply (target 20 ms),
// merging and installing it on the UI thread (target 4 ms) and saving the
// model to the cache twice (the second save must change no row).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "core/kdSockets/robj.h"
#include "core/wellbeing/cache_store.h"
#include "core/wellbeing/habit_reconciliation.h"
#include "core/wellbeing/model_installation.h"
#include "core/wellbeing/protocol.h"

namespace {

using namespace qim_app_shared::core;
using namespace qim_app_shared::core::wellbeing;

constexpr int kHabits = 100;
constexpr int kDays = 32;

// Fills the 36 characters of a UUID plus the terminator. `kind` goes into the first group, so a
// habit and its policy with the same `n` never share an id, and `n + 1` keeps the last group above
// zero: uuid(2, 0) is 00000002-0000-4000-8000-000000000001.
std::string uuid(int kind, int n) {
  char buf[37];
  std::snprintf(buf, sizeof buf, "%08x-0000-4000-8000-%012x", kind, n + 1);
  return buf;
}

// Counts 28 days to a month, so every date made is a real one, though the 29th onwards is skipped:
// day(27) is 2024-01-28, day(28) is 2024-02-01 and day(31), the last one used, is 2024-02-04.
std::string day(int n) {
  char buf[11];
  std::snprintf(buf, sizeof buf, "2024-%02d-%02d", 1 + n / 28, 1 + n % 28);
  return buf;
}

// Built on the first call and kept for the whole process, so the benchmarks share one text and a
// caller that fetches it before its loop keeps the encoding out of the measured time.
const std::string& bootstrap_text() {
  static const std::string text = [] {
    kd_sockets::RObj r;
    r.req = "HAPI_GetMyWellbeingBootstrap";
    r.p1 = "Success";
    r.p2 = "000000";
    r.p3 = {"1", uuid(9, 0), std::string(64, '1'), "c1", "", "0", "current", "1709251200000",
            R"({"sections":{"habits":{"complete":true,"next_cursor":""}},"current_dates":[{"next_boundary_ms":1709337600000}]})"};
    const std::string rev(64, 'a');
    for (int h = 0; h < kHabits; ++h) {
      const std::string habit = uuid(1, h);
      const std::string policy = uuid(2, h);
      r.p4.push_back({"habit", habit, "1", rev, "0", "", "2024-01-01",
                      R"({"uuid":")" + habit + R"(","title":"Habit number )" + std::to_string(h) +
                          R"(","question":"Did you do it today?","description":"","colour":"#2e7d32","icon":"b",)"
                          R"("categories":[],"tags":["health"],"order":1,"time_of_day":"","start_date":"2024-01-01",)"
                          R"("version":1,"created_at_ms":0,"updated_at_ms":0,"deleted":false})"});
      // The policy names its habit both in the row and in the JSON, and the cells below name both
      // ids again. All of them come from uuid() with the same `h`, which is what ties the three
      // kinds of row together.
      r.p4.push_back({"policy", policy, "1", rev, "0", habit, "2024-01-01",
                      R"({"uuid":")" + policy + R"(","habit_uuid":")" + habit +
                          R"(","effective_from":"2024-01-01","time_zone":"Europe/Paris","state":"active",)"
                          R"("answer":["boolean","","","","","",[]],"schedule":["fixed","daily",0,[],[],[],0,0,"","",0],)"
                          R"("goal":["boolean","","",true],"checklist":[],"reminders":[],"end":["none","",""],"version":1})"});
    }
    // Only the first of the five tables gets rows: 100 habits times 32 days make 3,200 cells. Days
    // 0, 3, 6 up to 30 are failed, so each habit has 11 failed and 21 successful days.
    r.p5.resize(5);
    for (int h = 0; h < kHabits; ++h) {
      for (int d = 0; d < kDays; ++d) {
        r.p5[0].push_back({uuid(1, h), day(d), day(d), day(d), d % 3 ? "success" : "failed", d % 3 ? "1" : "0",
                           R"({"comparator":"at_least","value":"1","maximum":"","expected":true})", "", "", "0",
                           d % 3 ? "1" : "0", "4", uuid(2, h), "1709337600000", "", "boolean"});
      }
    }
    return *kd_sockets::robj_encode(r);
  }();
  return text;
}

WellbeingResponse decoded() {
  return *handle_wellbeing_response(*kd_sockets::robj_decode(bootstrap_text()));
}

// ru_maxrss is in KiB on Linux, hence the division. It is the high-water mark of the whole process
// and never falls, so a benchmark that runs after another reports at least the earlier one's peak;
// run one alone to get its own figure.
void report_peak(benchmark::State& state) {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_DecodeBootstrap(benchmark::State& state) {
  const std::string& text = bootstrap_text();
  for (auto _ : state) {
    auto reply = kd_sockets::robj_decode(text);
    auto response = handle_wellbeing_response(*reply);
    benchmark::DoNotOptimize(response);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["reply_KiB"] = static_cast<double>(text.size()) / 1024.0;
  report_peak(state);
}
BENCHMARK(BM_DecodeBootstrap)->Unit(benchmark::kMillisecond);

void BM_MergeAndInstallBootstrap(benchmark::State& state) {
  const WellbeingResponse response = decoded();
  for (auto _ : state) {
    // Controller and model start empty in each round, so every merge does the full work; the
    // response is decoded once before the loop and only read here.
    WellbeingControllerState controller;
    WellbeingCache model = wellbeing_model_new();
    const bool merged = reconcile_habits(model, response);
    install_bootstrap_model(controller, std::move(model), next_boundary_deadline(controller, response),
                            response.server_now_ms, response.meta.current_dates);
    if (!merged) state.SkipWithError("merge failed");
    state.PauseTiming();
    controller = {};  // freeing the old model is not part of the install
    state.ResumeTiming();
  }
  report_peak(state);
}
BENCHMARK(BM_MergeAndInstallBootstrap)->Unit(benchmark::kMillisecond);

void BM_SaveBootstrapTwice(benchmark::State& state) {
  WellbeingCache model = wellbeing_model_new();
  if (!reconcile_habits(model, decoded())) state.SkipWithError("merge failed");
  // The process id in the name keeps two runs at the same time from deleting each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("wellbeing-bench-" + std::to_string(::getpid()));
  std::int64_t second_changes = -1;
  for (auto _ : state) {
    state.PauseTiming();
    // Without this the first save would find the rows of the round before and have little left to
    // write.
    std::filesystem::remove_all(dir);
    const auto path = dir / "wellbeing.sqlite3";
    state.ResumeTiming();
    auto first = save_wellbeing_cache(path, "today", model);
    auto second = save_wellbeing_cache(path, "today", model);
    if (!first || !second) state.SkipWithError("save failed");
    // Keeps the count of the last round only, not a sum or an average; -1 means that the save
    // failed.
    second_changes = second.value_or(-1);
  }
  std::filesystem::remove_all(dir);
  state.counters["second_save_rows"] = static_cast<double>(second_changes);
  report_peak(state);
}
BENCHMARK(BM_SaveBootstrapTwice)->Unit(benchmark::kMillisecond);

}  // namespace
