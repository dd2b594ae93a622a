#include "core/kdSockets/fifo_lock.h"

#include <utility>

#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::core::kd_sockets {

FifoPermit::FifoPermit(FifoPermit&& other) noexcept : m_lock(std::move(other.m_lock)) {}

FifoPermit& FifoPermit::operator=(FifoPermit&& other) noexcept {
  if (this != &other) {
    release();
    m_lock = std::move(other.m_lock);
  }
  return *this;
}

FifoPermit::~FifoPermit() { release(); }

void FifoPermit::release() {
  if (auto lock = std::move(m_lock)) lock->release();
}

void FifoLock::acquire(std::function<void(FifoPermit)> then) {
  {
    std::lock_guard lock(m_mutex);
    if (m_held) {
      m_waiters.push_back(std::move(then));
      return;
    }
    m_held = true;
  }
  then(FifoPermit(shared_from_this()));
}

std::optional<FifoPermit> FifoLock::try_acquire() {
  std::lock_guard lock(m_mutex);
  if (m_held) return std::nullopt;
  m_held = true;
  return FifoPermit(shared_from_this());
}

void FifoLock::release() {
  std::function<void(FifoPermit)> next;
  {
    std::lock_guard lock(m_mutex);
    if (m_waiters.empty()) {
      m_held = false;
      return;
    }
    // The permit passes straight to the next waiter, so no newcomer can
    // overtake it between the release and the waiter's start.
    next = std::move(m_waiters.front());
    m_waiters.pop_front();
  }
  spawn_task([next = std::move(next), self = shared_from_this()] { next(FifoPermit(self)); });
}

qim::vantrel_app::native::Future<FifoPermit> FifoLock::lock() {
  return qim::vantrel_app::native::Future<FifoPermit>(
      [self = shared_from_this()](std::function<void(FifoPermit)> done) { self->acquire(std::move(done)); });
}

}  // namespace qim_app_shared::core::kd_sockets
