#pragma once
// Whether work waits that needs a frame: a finished task whose result has
// not been taken, a raised flag, a value that moved on. Each check peeks at
// one shared value and changes nothing; the chain stops at the
// first that answers yes.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "base/locked_cell.h"

namespace qim_app_shared::host {

/// Any of the slots holds a result, tested in order.
template <class... Slots>
bool task_slots_pending(const Slots&... slots) {
  return (slots.has_result() || ...);
}

/// The cell holds a value.
template <class T>
bool state_cell_is_set(const qim::LockedCell<std::optional<T>>& cell) {
  return cell.get().has_value();
}

/// The value held in `current` differs from the one recorded in `seen`.
inline bool shared_value_changed(const std::atomic<std::uint64_t>& current, const std::atomic<std::uint64_t>& seen) {
  return current.load(std::memory_order_acquire) != seen.load(std::memory_order_acquire);
}

/// The checks features register for the host's frame demand, in order.
class FrameDemand {
 public:
  void add(std::function<bool()> check) { m_checks.push_back(std::move(check)); }
  bool any() const {
    for (const auto& check : m_checks) {
      if (check()) return true;
    }
    return false;
  }

 private:
  std::vector<std::function<bool()>> m_checks;
};

}  // namespace qim_app_shared::host
