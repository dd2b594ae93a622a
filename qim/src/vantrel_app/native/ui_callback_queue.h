#pragma once
// The process-wide queue through which any thread hands a one-shot callback
// to the UI thread. Posting raises frame demand; the application handler
// drains the queue when it handles the wake-up.

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace qim::vantrel_app::native {

using UiCallback = std::function<void()>;

/// First-in-first-out ring of callbacks; grows to twice its size (at least 4)
/// when full, so a push allocates only then.
class UiCallbackQueue {
 public:
  void push(UiCallback callback);
  /// The oldest callback, or an empty function when none is queued.
  UiCallback pop();
  std::size_t size() const;

 private:
  mutable std::mutex m_mutex;
  std::vector<UiCallback> m_ring;  // guarded by m_mutex
  std::size_t m_head = 0;          // guarded by m_mutex
  std::size_t m_count = 0;         // guarded by m_mutex
};

/// The queue the dispatcher posts to, created on first use.
UiCallbackQueue& ui_callback_queue();

/// Any thread: queues `callback` for the UI thread and raises frame demand.
void post_ui_callback(UiCallback callback);

/// UI thread, when handling the wake-up: runs queued callbacks in posting
/// order until the queue is empty, including ones posted meanwhile (also by
/// the callbacks themselves). The lock is never held while a callback runs.
/// Returns how many ran.
std::size_t drain_ui_callbacks();

}  // namespace qim::vantrel_app::native
