/*
 * Keeps the pause and last logged error between calls; only a success clears them.
 */
#include "host/failure_backoff.h"

#include <algorithm>

namespace qim_app_shared::host {

bool FailureBackoff::failed(const std::string& error, Clock::time_point now) {
  // Consecutive failures wait 500 ms, 1 s, 2 s and so on to 32 s, then stay at 60 s.
  m_pause = m_pause.count() == 0 ? kFirstPause : std::min(m_pause * 2, kLongestPause);
  m_next_try = now + m_pause;
  if (m_logged == error) return false;
  m_logged = error;
  return true;
}

void FailureBackoff::succeeded() {
  m_next_try.reset();
  m_pause = std::chrono::milliseconds(0);
  m_logged.reset();
}

}  // namespace qim_app_shared::host
