/*
 * Counts submissions in flight under one mutex: begin admits work while the gate accepts, and end
 * takes it off the count and wakes wait_idle. Quiescing needs close before wait_idle, since new
 * work could otherwise start right after the wait returns and make reopen fatal.
 */
#include "vantrel_renderer/interop/submission_gate.h"

#include "base/fatal.h"

namespace qim::vantrel_renderer::interop {

void SubmissionGate::close() {
  std::lock_guard lock(m_mutex);
  m_accepting = false;
}

void SubmissionGate::wait_idle() {
  std::unique_lock lock(m_mutex);
  m_wake.wait(lock, [&] { return m_in_flight == 0; });
}

void SubmissionGate::reopen() {
  std::lock_guard lock(m_mutex);
  if (m_in_flight != 0) qim::fatal("resume must follow completed quiescence");
  m_accepting = true;
}

bool SubmissionGate::accepting() const {
  std::lock_guard lock(m_mutex);
  return m_accepting;
}

std::uint64_t SubmissionGate::in_flight() const {
  std::lock_guard lock(m_mutex);
  return m_in_flight;
}

bool SubmissionGate::begin() {
  std::lock_guard lock(m_mutex);
  if (!m_accepting) return false;
  ++m_in_flight;
  return true;
}

void SubmissionGate::end() {
  {
    std::lock_guard lock(m_mutex);
    // An unmatched end leaves the count at 0 instead of wrapping the unsigned value.
    if (m_in_flight > 0) --m_in_flight;
  }
  m_wake.notify_all();
}

}  // namespace qim::vantrel_renderer::interop
