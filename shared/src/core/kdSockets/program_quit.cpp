/*
 * Keeps one quit flag for the whole process, with a condition variable that wakes paused tasks
 * when it is set.
 */
#include "core/kdSockets/program_quit.h"

#include <condition_variable>
#include <mutex>

namespace qim_app_shared::core::kd_sockets {

namespace {

struct QuitState {
  std::mutex mutex;
  std::condition_variable begun;
  bool quitting = false;
};

QuitState& quit_state() {
  // Leaked on purpose: detached tasks may still pause while statics go.
  static QuitState* state = new QuitState();
  return *state;
}

}  // namespace

void begin_program_quit() {
  auto& q = quit_state();
  {
    std::lock_guard lock(q.mutex);
    // Set under the mutex, so a waiter cannot miss it between testing the flag and falling asleep.
    q.quitting = true;
  }
  q.begun.notify_all();
}

bool program_quitting() {
  auto& q = quit_state();
  std::lock_guard lock(q.mutex);
  return q.quitting;
}

bool pause_unless_quitting(std::chrono::milliseconds pause) {
  auto& q = quit_state();
  std::unique_lock lock(q.mutex);
  // wait_for returns the flag, hence the negation: an undisturbed pause gives true, a quit already
  // begun gives false without waiting.
  return !q.begun.wait_for(lock, pause, [&q] { return q.quitting; });
}

void reset_program_quit_for_tests() {
  auto& q = quit_state();
  std::lock_guard lock(q.mutex);
  q.quitting = false;
}

}  // namespace qim_app_shared::core::kd_sockets
