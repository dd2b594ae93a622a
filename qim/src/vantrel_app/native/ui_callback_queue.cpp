#include "vantrel_app/native/ui_callback_queue.h"

#include <algorithm>

#include "platform/events/runtime_event_proxy.h"

namespace qim::vantrel_app::native {

void UiCallbackQueue::push(UiCallback callback) {
  std::lock_guard lock(m_mutex);
  if (m_count == m_ring.size()) {
    std::vector<UiCallback> grown(std::max<std::size_t>(4, m_ring.size() * 2));
    for (std::size_t i = 0; i < m_count; ++i) grown[i] = std::move(m_ring[(m_head + i) % m_ring.size()]);
    m_ring = std::move(grown);
    m_head = 0;
  }
  m_ring[(m_head + m_count) % m_ring.size()] = std::move(callback);
  ++m_count;
}

UiCallback UiCallbackQueue::pop() {
  std::lock_guard lock(m_mutex);
  if (m_count == 0) return {};
  UiCallback front = std::move(m_ring[m_head]);
  m_ring[m_head] = nullptr;
  m_head = (m_head + 1) % m_ring.size();
  --m_count;
  return front;
}

std::size_t UiCallbackQueue::size() const {
  std::lock_guard lock(m_mutex);
  return m_count;
}

UiCallbackQueue& ui_callback_queue() {
  // Leaked on purpose: worker threads may still post while the process exits.
  static auto* queue = new UiCallbackQueue();
  return *queue;
}

void post_ui_callback(UiCallback callback) {
  // An empty callback would read as "queue empty" and end the drain early,
  // stranding everything posted after it until some later wake.
  if (callback) ui_callback_queue().push(std::move(callback));
  runtime_request_frame();
}

std::size_t drain_ui_callbacks() {
  std::size_t ran = 0;
  while (UiCallback callback = ui_callback_queue().pop()) {
    callback();
    ++ran;
  }
  return ran;
}

}  // namespace qim::vantrel_app::native
