#pragma once
// A pending request shared between a widget and its owner: the widget stores
// one (replacing any earlier one), the owner takes it. The lock keeps the slot
// usable from other threads.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace qim::vantrel_theme {

template <typename T>
class RequestSlot {
 public:
  /// A new, empty slot shared by whoever copies the pointer.
  static std::shared_ptr<RequestSlot> create() { return std::make_shared<RequestSlot>(); }

  void set(T request) {
    std::lock_guard guard(m_lock);
    m_request = std::move(request);
  }
  /// A copy of the stored request; the slot keeps it.
  std::optional<T> get() const {
    std::lock_guard guard(m_lock);
    return m_request;
  }

 private:
  mutable std::mutex m_lock;
  std::optional<T> m_request;
};

/// A counted request: how many times it was asked for since it was last taken, and the latest value.
template <typename T>
struct PendingRequest {
  std::mutex lock;
  std::uint64_t count = 0;
  T value{};
};

/// Returns the count and the value and resets the count to 0.
template <typename T>
std::pair<std::uint64_t, T> take_pending_request(PendingRequest<T>& state) {
  std::lock_guard guard(state.lock);
  return {std::exchange(state.count, 0), state.value};
}

}  // namespace qim::vantrel_theme
