// Pages read the UI language, look up every label and poll their task slots
// on every frame: each must stay a lock, a copy and a short scan, with no
// storage access or allocation beyond the status text.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/kdSockets/client_task/task_slot.h"
#include "core/kdSockets/runtime_services.h"
#include "languages/translate.h"
#include "local_settings/settings_store.h"

namespace {

namespace ks = qim_app_shared::core::kd_sockets;
using namespace qim_app_shared;

// Storage in memory that counts reads, to show cached reads never reach it.
class CountingStorage final : public ks::SecureStorage {
 public:
  qim::Result<void> write(const std::string& key, const std::string& bytes) override {
    m_values[key] = bytes;
    return {};
  }
  qim::Result<std::optional<std::string>> read(const std::string& key) override {
    ++reads;
    auto it = m_values.find(key);
    if (it == m_values.end()) return std::optional<std::string>{};
    return std::optional<std::string>(it->second);
  }
  qim::Result<void> remove(const std::string& key) override {
    m_values.erase(key);
    return {};
  }
  int reads = 0;

 private:
  std::map<std::string, std::string> m_values;
};

void BM_TranslateEveryLabelOfAPage(benchmark::State& state) {
  const auto language = *languages::language_from_index(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (std::uint32_t id = 1; id <= 167; ++id) bytes += languages::translate(language, languages::TextId{19, static_cast<std::uint16_t>(id)}).size();
    for (std::uint32_t id = 1; id <= 46; ++id) bytes += languages::translate(language, languages::TextId{0, static_cast<std::uint16_t>(id)}).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * (167 + 46));
}
BENCHMARK(BM_TranslateEveryLabelOfAPage)->Arg(23)->Arg(3)->Arg(2);

void BM_LoadCachedLocalSettings(benchmark::State& state) {
  auto storage = std::make_shared<CountingStorage>();
  auto services = std::make_shared<ks::RuntimeServices>();
  services->storage = storage;
  ks::attach_runtime_services(services);
  local_settings::forget_cached_local_settings();
  local_settings::load_local_settings();
  const int reads_before = storage->reads;
  for (auto _ : state) benchmark::DoNotOptimize(local_settings::load_local_settings());
  state.counters["storage_reads"] = storage->reads - reads_before;
  ks::attach_runtime_services(nullptr);
}
BENCHMARK(BM_LoadCachedLocalSettings);

void BM_TaskSlotStatus(benchmark::State& state) {
  client_task::TaskSlot<int> slot;
  // A new slot never refuses.
  qim::ignore_result(slot.start("Loading Horlane..."));
  for (auto _ : state) benchmark::DoNotOptimize(slot.task_status());
}
BENCHMARK(BM_TaskSlotStatus);

}  // namespace
