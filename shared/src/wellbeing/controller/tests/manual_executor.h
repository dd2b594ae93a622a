#pragma once
// Runtime services whose task dispatcher only queues: the test runs the
// queued tasks on its own thread when it chooses, one at a time.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::pages::wellbeing_controller::testing {

class ManualExecutor {
 public:
  /// Attaches a copy of the attached services (or empty ones) that queue tasks here.
  void attach(std::shared_ptr<core::kd_sockets::SecureStorage> storage = nullptr) {
    auto current = core::kd_sockets::runtime_services();
    auto services = current ? std::make_shared<core::kd_sockets::RuntimeServices>(*current)
                            : std::make_shared<core::kd_sockets::RuntimeServices>();
    if (storage) services->storage = std::move(storage);
    services->spawn = [queue = m_queue](std::function<void()> task) {
      std::lock_guard lock(queue->mutex);
      queue->tasks.push_back(std::move(task));
    };
    core::kd_sockets::attach_runtime_services(services);
  }
  /// Runs the oldest queued task; false when none waits.
  bool run_one() {
    std::function<void()> task;
    {
      std::lock_guard lock(m_queue->mutex);
      if (m_queue->tasks.empty()) return false;
      task = std::move(m_queue->tasks.front());
      m_queue->tasks.pop_front();
    }
    task();
    return true;
  }
  /// Runs tasks until none waits (tasks may queue more); how many ran.
  int run_all() {
    int ran = 0;
    while (run_one()) ++ran;
    return ran;
  }
  std::size_t queued() const {
    std::lock_guard lock(m_queue->mutex);
    return m_queue->tasks.size();
  }
  /// Drops what was never run.
  void clear() {
    std::lock_guard lock(m_queue->mutex);
    m_queue->tasks.clear();
  }

 private:
  struct Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> tasks;
  };
  std::shared_ptr<Queue> m_queue = std::make_shared<Queue>();
};

}  // namespace qim_app_shared::pages::wellbeing_controller::testing
