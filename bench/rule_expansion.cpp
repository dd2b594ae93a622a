// Expanding rules whose steps or lists let no period, or few, yield an
// occurrence: each rule is asked for its first occurrence from its start
// with no bounds (as a series is checked for any occurrence at all), and
// for a one-year window years after the start. time_ms is the mean of the
// slowest rule; each rule's mean is a counter of its own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/horlane/rrule_text/recurrence_rule.h"
#include "core/horlane/rrule_text/rule_expansion.h"

namespace {

using namespace qim_app_shared::core::horlane::rrule_text;

const char* const kRules[] = {
    "FREQ=MINUTELY;INTERVAL=24;BYHOUR=0,10;BYMINUTE=5,30",
    "FREQ=MINUTELY;INTERVAL=7;BYHOUR=0;BYMINUTE=0;BYDAY=MO",
    "FREQ=MINUTELY;INTERVAL=11;BYHOUR=0;BYMINUTE=0;BYDAY=MO",
    "FREQ=SECONDLY;INTERVAL=7;BYHOUR=0;BYMINUTE=0;BYSECOND=1",
    "FREQ=HOURLY;INTERVAL=6;BYHOUR=3,9,15,21",
    "FREQ=HOURLY;INTERVAL=10;BYMONTH=2;BYMONTHDAY=30",
    "FREQ=DAILY;INTERVAL=2;BYMONTH=4;BYMONTHDAY=31",
    "FREQ=YEARLY;BYYEARDAY=1;BYMONTHDAY=31",
    "FREQ=WEEKLY;BYMONTH=2;BYDAY=MO;BYSETPOS=6",
    "FREQ=MONTHLY;BYMONTHDAY=31;BYMONTH=4,6,9,11",
    "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30",
    "FREQ=MINUTELY;BYSECOND=60",
};

void BM_RuleExpansion_pathological(benchmark::State& state) {
  std::vector<RecurrenceRule> rules;
  date::local_seconds start{date::local_days(date::year(2024) / 1 / 2)};
  for (const char* text : kRules) {
    auto rule = read_recurrence_rule(text);
    auto checked = rule ? validate_recurrence_rule(*rule, start) : rule;
    if (!checked) {
      state.SkipWithError((std::string("rule refused: ") + text).c_str());
      return;
    }
    rules.push_back(*checked);
  }
  const date::time_zone& zone = *date::locate_zone("Europe/Berlin");
  const auto first = date::sys_days(date::year(2030) / 1 / 1), last = date::sys_days(date::year(2031) / 1 / 1);
  std::vector<double> total_ms(rules.size(), 0.0);
  for (auto _ : state) {
    for (std::size_t i = 0; i < rules.size(); ++i) {
      const auto at = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(expand_recurrence_rule(rules[i], start, zone, std::nullopt, std::nullopt, 1));
      benchmark::DoNotOptimize(expand_recurrence_rule(rules[i], start, zone, first, last, 1000));
      total_ms[i] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - at).count();
    }
  }
  double slowest = 0.0;
  for (std::size_t i = 0; i < rules.size(); ++i) {
    slowest = std::max(slowest, total_ms[i]);
    state.counters["rule_" + std::to_string(i) + "_ms"] =
        benchmark::Counter(total_ms[i], benchmark::Counter::kAvgIterations);
  }
  state.counters["time_ms"] = benchmark::Counter(slowest, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RuleExpansion_pathological)->Name("BM_RuleExpansion/pathological")->Unit(benchmark::kMillisecond);

}  // namespace
