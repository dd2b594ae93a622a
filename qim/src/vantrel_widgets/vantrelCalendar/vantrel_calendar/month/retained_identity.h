#pragma once
// Process-wide identifiers of retained display lists: the controller compiles
// a retained list once per identifier and reuses it while it is placed again.

#include <atomic>
#include <cstdint>

namespace qim::vantrel_widgets::vantrel_calendar {

inline std::uint64_t next_retained_identity() {
  static std::atomic<std::uint64_t> counter{0x63616c0000000000ull};
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
