#pragma once
// A gate clock that stands still until a sleep moves it: the spacing and
// back-off of the wellbeing gate hold as they do on the steady clock, and a
// test waits for none of them.

#include <chrono>
#include <mutex>

#include "core/wellbeing/request_gate.h"

namespace qim_app_shared::core::wellbeing::testing {

class ManualClock : public GateClock {
 public:
  Instant now() override {
    std::lock_guard lock(m_mutex);
    return m_now;
  }
  void sleep_until(Instant until) override { advance_to(until); }
  void advance(std::chrono::milliseconds by) {
    std::lock_guard lock(m_mutex);
    m_now += by;
  }
  void advance_to(Instant until) {
    std::lock_guard lock(m_mutex);
    if (until > m_now) m_now = until;
  }

 private:
  std::mutex m_mutex;
  Instant m_now{std::chrono::hours(1)};
};

}  // namespace qim_app_shared::core::wellbeing::testing
