#pragma once
// A one-permit lock whose waiters hold no thread: a waiter's continuation is
// queued and, when the holder lets go, started as a runtime task, first come
// first served. Guards the calendar mutation journal, one account's wellbeing
// request gate and one owner's wellbeing outbox.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "vantrel_app/native/future.h"

namespace qim_app_shared::core::kd_sockets {

class FifoLock;

/// Proof of holding a FifoLock; released when destroyed or on `release`.
class FifoPermit {
 public:
  FifoPermit() = default;
  FifoPermit(FifoPermit&& other) noexcept;
  FifoPermit& operator=(FifoPermit&& other) noexcept;
  FifoPermit(const FifoPermit&) = delete;
  FifoPermit& operator=(const FifoPermit&) = delete;
  ~FifoPermit();

  bool held() const { return m_lock != nullptr; }
  void release();

 private:
  friend class FifoLock;
  explicit FifoPermit(std::shared_ptr<FifoLock> lock) : m_lock(std::move(lock)) {}
  std::shared_ptr<FifoLock> m_lock;  // keeps the lock alive while held
};

class FifoLock : public std::enable_shared_from_this<FifoLock> {
 public:
  /// Runs `then` with the permit: at once on this thread when free, else
  /// later as a runtime task.
  void acquire(std::function<void(FifoPermit)> then);
  /// The permit when the lock is free now; nothing otherwise (never waits).
  std::optional<FifoPermit> try_acquire();
  /// Completes with the permit once the lock is free.
  qim::vantrel_app::native::Future<FifoPermit> lock();

 private:
  friend class FifoPermit;
  void release();

  std::mutex m_mutex;
  bool m_held = false;
  std::deque<std::function<void(FifoPermit)>> m_waiters;
};

}  // namespace qim_app_shared::core::kd_sockets
