#pragma once
// Process-wide counts of the text runs and images alive in display lists and
// retained scenes. The controller's activity line reports them, which is how a
// leak of scene payloads shows up in the field.

#include <atomic>
#include <cstdint>

namespace qim::vantrel_widgets {

struct PayloadCounters {
  std::atomic<std::uint64_t> created{0};
  std::atomic<std::uint64_t> cloned{0};
  std::atomic<std::uint64_t> dropped{0};
  std::atomic<std::uint64_t> live{0};
  std::atomic<std::uint64_t> live_bytes{0};
};

struct ScenePayloadCounters {
  PayloadCounters text_runs;
  PayloadCounters images;
};

/// The one process-wide instance; counters only ever move by atomic steps.
ScenePayloadCounters& scene_payload_counters();

/// A plain copy of the counters, for diagnostics and tests.
struct PayloadCounts {
  std::uint64_t created = 0, cloned = 0, dropped = 0, live = 0, live_bytes = 0;
  bool operator==(const PayloadCounts&) const = default;
};
PayloadCounts snapshot(const PayloadCounters& counters);

}  // namespace qim::vantrel_widgets
