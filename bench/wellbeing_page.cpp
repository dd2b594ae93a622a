// One frame of the wellbeing page's habit list with 100 habits, each with
// a year of days: "changed" brings count, heights and the cards on screen in
// step after a change of the page's data; "unchanged" is a frame in which
// nothing changed and no card may be rebuilt.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "local_settings/local_settings.h"
#include "pages/wellbeing/habit_cards/testing/card_fixture.h"
#include "pages/wellbeing/page_sections/section_rows.h"
#include "pages/wellbeing/page_view/list_sync.h"

namespace {

namespace pw = qim_app_shared::pages::wellbeing;
namespace wb = qim_app_shared::core::wellbeing;

// Makes 36,500 cells. Odd habits are quantities and even ones booleans, while every third has a
// quota instead of a fixed schedule, so all four pairings of kind and mode occur.
wb::WellbeingControllerState hundred_habits() {
  auto s = pw::testing::synced_state();
  const char* states[] = {"success", "failed", "partial", "skipped", "not_due"};
  for (int h = 0; h < 100; ++h) {
    const std::string habit = pw::testing::habit_id(h + 1);
    const std::string policy = "p" + std::to_string(h);
    pw::testing::add_habit(s, {.uuid = habit});
    pw::testing::add_policy(s, {.uuid = policy, .habit_uuid = habit, .kind = h % 2 ? "quantity" : "boolean",
                                .mode = h % 3 ? "fixed" : "quota", .period = "week", .goal_value = "8"});
    auto& cells = s.model.cells.edit();
    for (int d = 0; d < 365; ++d) {
      char date[32];
      const int day_of_year = d;  // 2025-03-06 onwards
      // Month lengths from March 2025 on. Starting at 5 makes d = 0 the 6th of March. For d = 364,
      // rest is 369; the first twelve months take 365 of it, leaving m = 12 and rest = 4, which is
      // 2026-03-05. The thirteenth entry is there for those last days.
      const int month_days[] = {31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 31, 28, 31};
      int m = 0, rest = day_of_year + 5;
      while (rest >= month_days[m]) rest -= month_days[m++];
      // Index 10 is January, where the year turns.
      const int year = m >= 10 ? 2026 : 2025;
      std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, (m + 2) % 12 + 1, rest + 1);
      wb::Cell c;
      c.habit_uuid = habit;
      c.date = date;
      // Adding `h` shifts the cycle of five states, so neighbouring habits differ on the same
      // date.
      c.state = states[(h + d) % 5];
      c.value = std::to_string((h + d) % 9);
      c.policy_uuid = policy;
      c.answer_kind = h % 2 ? "quantity" : "boolean";
      cells[{habit, date}] = std::move(c);
    }
  }
  return s;
}

void BM_WellbeingPage(benchmark::State& bench, bool changed) {
  auto state = hundred_habits();
  const auto language = qim_app_shared::local_settings::Language::en;
  const std::vector<std::size_t> on_screen = {0, 1, 2, 3, 4};
  pw::ListSyncMemory last;
  // The first sync fills `last` before timing starts, so the unchanged case has an earlier frame
  // to compare with.
  pw::wellbeing_list_sync(state, last, language, false, on_screen);
  std::size_t rebuilt = 0;
  for (auto _ : bench) {
    // The raised revision is the only thing that differs between the two cases.
    if (changed) ++state.revision;
    // Reset in each frame, so the counter shows the cards of the last frame and not a total over
    // all of them.
    rebuilt = 0;
    if (auto update = pw::wellbeing_list_sync(state, last, language, false, on_screen)) {
      for (std::size_t row : update->card_rows) {
        benchmark::DoNotOptimize(pw::build_wellbeing_row(state, row, {false, language}));
        ++rebuilt;
      }
      benchmark::DoNotOptimize(update);
    }
  }
  bench.counters["cards_rebuilt"] = double(rebuilt);
}

BENCHMARK_CAPTURE(BM_WellbeingPage, changed, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WellbeingPage, unchanged, false)->Unit(benchmark::kMillisecond);

}  // namespace
