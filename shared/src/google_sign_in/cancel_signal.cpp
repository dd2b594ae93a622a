/*
 * Lets one side end a wait on the other, once, through state both ends share. Firing or dropping
 * the sender marks the state resolved and runs the waiting callbacks on that thread; a callback
 * added later runs at once on its caller's thread.
 */
#include "google_sign_in/cancel_signal.h"

#include <map>
#include <mutex>
#include <vector>

namespace qim_app_shared::google_sign_in {

struct CancelState {
  std::mutex mutex;
  bool resolved = false;
  std::size_t next_id = 1;
  std::map<std::size_t, std::function<void()>> callbacks;

  void resolve() {
    std::map<std::size_t, std::function<void()>> run;
    {
      std::lock_guard lock(mutex);
      if (resolved) return;
      resolved = true;
      run.swap(callbacks);
    }
    // Run with the mutex released, so a callback may use the receiver. A callback already taken
    // out here can still run after forget, so it must own what it touches.
    for (auto& [id, callback] : run) callback();
  }
};

CancelSender& CancelSender::operator=(CancelSender&& other) noexcept {
  if (this != &other) {
    if (m_state) m_state->resolve();
    m_state = std::move(other.m_state);
  }
  return *this;
}

CancelSender::~CancelSender() {
  if (m_state) m_state->resolve();
}

void CancelSender::send() {
  if (m_state) m_state->resolve();
}

bool CancelReceiver::resolved() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->resolved;
}

std::size_t CancelReceiver::on_resolve(std::function<void()> callback) const {
  {
    std::lock_guard lock(m_state->mutex);
    if (!m_state->resolved) {
      const std::size_t id = m_state->next_id++;
      m_state->callbacks.emplace(id, std::move(callback));
      return id;
    }
  }
  callback();
  // Ids start at 1, so forgetting 0 removes nothing.
  return 0;
}

void CancelReceiver::forget(std::size_t id) const {
  std::lock_guard lock(m_state->mutex);
  m_state->callbacks.erase(id);
}

CancelChannel cancel_channel() {
  auto state = std::make_shared<CancelState>();
  return {CancelSender(state), CancelReceiver(state)};
}

}  // namespace qim_app_shared::google_sign_in
