#include "core/horlane/journal_lock.h"

#include <deque>
#include <memory>
#include <mutex>

#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::core::horlane {

struct JournalGate {
  std::mutex mutex;
  bool held = false;
  std::deque<std::function<void(JournalPermit)>> waiters;

  static JournalGate& instance() {
    static JournalGate gate;
    return gate;
  }
  static JournalPermit permit() { return JournalPermit(true); }

  void release() {
    std::function<void(JournalPermit)> next;
    {
      std::lock_guard lock(mutex);
      if (waiters.empty()) {
        held = false;
        return;
      }
      // The lock passes straight to the next waiter, so no newcomer can
      // overtake it between the release and the waiter's start.
      next = std::move(waiters.front());
      waiters.pop_front();
    }
    kd_sockets::spawn_task([next = std::move(next)] { next(permit()); });
  }
};

JournalPermit::JournalPermit(JournalPermit&& other) noexcept
    : m_held(std::exchange(other.m_held, false)) {}

JournalPermit& JournalPermit::operator=(JournalPermit&& other) noexcept {
  if (this != &other) {
    release();
    m_held = std::exchange(other.m_held, false);
  }
  return *this;
}

JournalPermit::~JournalPermit() { release(); }

void JournalPermit::release() {
  if (!std::exchange(m_held, false)) return;
  JournalGate::instance().release();
}

void acquire_horlane_journal(std::function<void(JournalPermit)> then) {
  JournalGate& gate = JournalGate::instance();
  {
    std::lock_guard lock(gate.mutex);
    if (gate.held) {
      gate.waiters.push_back(std::move(then));
      return;
    }
    gate.held = true;
  }
  then(JournalGate::permit());
}

std::optional<JournalPermit> try_acquire_horlane_journal() {
  JournalGate& gate = JournalGate::instance();
  std::lock_guard lock(gate.mutex);
  if (gate.held) return std::nullopt;
  gate.held = true;
  return JournalGate::permit();
}

qim::vantrel_app::native::Future<JournalPermit> horlane_journal_lock() {
  return qim::vantrel_app::native::Future<JournalPermit>(
      [](std::function<void(JournalPermit)> done) { acquire_horlane_journal(std::move(done)); });
}

JournalPermit wait_for_horlane_journal() {
  return qim::vantrel_app::native::block_on(horlane_journal_lock());
}

}  // namespace qim_app_shared::core::horlane
