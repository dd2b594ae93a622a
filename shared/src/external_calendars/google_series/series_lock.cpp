/*
 * Admits callers one at a time in the order they took their tickets.
 */
#include "external_calendars/google_series/series_lock.h"

namespace qim_app_shared::external_calendars::google_series {

SeriesLock::Hold SeriesLock::acquire() {
  std::unique_lock lock(m_mutex);
  const std::uint64_t ticket = m_next_ticket++;
  // The mutex is released while waiting, so others can still draw tickets.
  m_turn.wait(lock, [&] { return m_serving == ticket; });
  return Hold(*this);
}

void SeriesLock::release() {
  {
    std::lock_guard lock(m_mutex);
    ++m_serving;
  }
  // Wakes all waiters, since only one ticket matches and a single wake-up could reach the wrong
  // one.
  m_turn.notify_all();
}

SeriesLock& series_lock() {
  static auto* lock = new SeriesLock();
  return *lock;
}

}  // namespace qim_app_shared::external_calendars::google_series
