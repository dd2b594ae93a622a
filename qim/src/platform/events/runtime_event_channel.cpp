/*
 * Queues events under a mutex and wakes the receiver after each one is stored, with a second lock
 * that orders wake-ups against closing. Both send and close take the gate before the mutex; keep
 * that order, or they could deadlock.
 */
#include "platform/events/runtime_event_channel.h"

#include <cassert>
#include <utility>

namespace qim::vantrel_app {

RuntimeEventChannel::RuntimeEventChannel(WakeFunction wake) : m_wake(std::move(wake)) {}

std::optional<RuntimeEvent> RuntimeEventChannel::send(RuntimeEvent event) {
  std::shared_lock gate(m_wake_gate);
  {
    // This scope frees the mutex before the wake-up, so a wake function may itself drain the
    // queue.
    std::lock_guard lock(m_mutex);
    // The event has not been moved from yet, so the caller gets it back intact.
    if (m_closed) return event;
    m_events.push_back(std::move(event));
  }
  // Whether the wake-up reached the loop is not our concern: queued events
  // are still delivered with the next wake-up of any kind.
  if (m_wake) m_wake();
  return std::nullopt;
}

std::deque<RuntimeEvent> RuntimeEventChannel::drain() {
  std::lock_guard lock(m_mutex);
  // Leaves an empty queue behind.
  return std::exchange(m_events, {});
}

std::optional<RuntimeEvent> RuntimeEventChannel::try_receive() {
  std::lock_guard lock(m_mutex);
  if (m_events.empty()) return std::nullopt;
  RuntimeEvent event = std::move(m_events.front());
  m_events.pop_front();
  return event;
}

void RuntimeEventChannel::close() {
  std::unique_lock gate(m_wake_gate);
  std::lock_guard lock(m_mutex);
  m_closed = true;
  m_events.clear();
}

RuntimeEventProxy::RuntimeEventProxy(std::shared_ptr<RuntimeEventChannel> channel)
    : m_channel(std::move(channel)) {
  assert(m_channel && "a proxy always has a channel");
}

std::optional<RuntimeEvent> RuntimeEventProxy::send(RuntimeEvent event) const {
  return m_channel->send(std::move(event));
}

}  // namespace qim::vantrel_app
