// Posting to the UI thread must stay a single locked push: background tasks
// post from everywhere, and the drain runs inside the frame budget.

#include <benchmark/benchmark.h>

#include "vantrel_app/native/ui_callback_queue.h"

namespace {

using qim::vantrel_app::native::UiCallbackQueue;

void BM_PushThenDrain(benchmark::State& state) {
  UiCallbackQueue queue;
  int sum = 0;
  const auto batch = state.range(0);
  for (auto _ : state) {
    for (int64_t i = 0; i < batch; ++i) queue.push([&sum] { ++sum; });
    while (auto callback = queue.pop()) callback();
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_PushThenDrain)->Arg(1)->Arg(64)->Arg(4096);

}  // namespace
