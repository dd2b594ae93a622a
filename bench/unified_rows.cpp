// Joining a large unified reply: a busy window of 10,000 occurrences over 500
// templates, the size a month of a shared team calendar reaches.
#include <benchmark/benchmark.h>

#include "base/heap_policy.h"
#include "core/horlane/unified.h"

namespace {

using namespace qim_app_shared::core::horlane;

void BM_JoinUnifiedRows(benchmark::State& state) {
  qim::base::keep_released_heap();  // as the program entry does
  const std::size_t templates = 500;
  const auto instances = static_cast<std::size_t>(state.range(0));
  std::vector<Rows> tables(1);
  for (std::size_t t = 0; t < templates; ++t) {
    Texts row(31, "template text");
    row[0] = "t" + std::to_string(t);
    row[7] = t % 3 == 0 ? "recurrence_master" : "default";
    tables[0].push_back(std::move(row));
  }
  Rows rows;
  for (std::size_t i = 0; i < instances; ++i) {
    rows.push_back({"o" + std::to_string(i), "t" + std::to_string(i % templates),
                    std::to_string(1700000000000 + i * 3600000), std::to_string(1700000000000 + i * 3600000 + 1800000),
                    "", "2024-01-01T09:00:00", "", ""});
  }
  for (auto _ : state) {
    auto joined = join_unified_event_rows(rows, tables);
    benchmark::DoNotOptimize(joined);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * instances));
}
BENCHMARK(BM_JoinUnifiedRows)->Arg(1000)->Arg(10000);

}  // namespace
