// Frame requests are made from hundreds of places on many threads; once a
// wake is in flight each further request must cost no more than an atomic
// exchange and a short lock.

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/events/runtime_event_proxy.h"

namespace {

using namespace qim::vantrel_app;

void BM_FrameRequestWhileAWakeIsPending(benchmark::State& state) {
  static std::shared_ptr<RuntimeEventChannel> channel;
  if (state.thread_index() == 0) {
    channel = std::make_shared<RuntimeEventChannel>(nullptr);
    runtime_event_proxy_install(RuntimeEventProxy(channel));
    wake_pending().store(false);
  }
  for (auto _ : state) runtime_request_frame();
  if (state.thread_index() == 0) {
    runtime_event_proxy_clear();
    state.counters["wakes"] = static_cast<double>(channel->drain().size());
  }
}
BENCHMARK(BM_FrameRequestWhileAWakeIsPending)->Threads(1)->Threads(8);

}  // namespace
