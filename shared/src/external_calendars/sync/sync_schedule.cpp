/*
 * Computes the date window a calendar page needs, decides whether a sync is due, and runs a thread
 * that calls back at the latest armed deadline.
 */
#include "external_calendars/sync/sync_schedule.h"

#include <algorithm>
#include <limits>

namespace qim_app_shared::external_calendars {

using namespace std::chrono;

// An anchor of 2024-05-17 gives 2024-03-01 to 2024-08-01, end excluded.
DateWindow month_pages_window(const Date& anchor) {
  const Date first{anchor.year(), anchor.month(), day{1}};
  Date start = first - months{2};
  if (!start.ok()) start = first;
  Date end = first + months{3};
  if (!end.ok()) end = Date{sys_days(first) + days{93}};
  return {start, end};
}

DateWindow year_page_window(int first_year, int second_year, const Date& today) {
  const int start_year = std::min(first_year, second_year);
  const int last = start_year > std::numeric_limits<int>::max() - 4 ? std::numeric_limits<int>::max() : start_year + 4;
  const int end_year = std::min(last, second_year);
  Date start{year{start_year}, month{1}, day{1}};
  // year holds a narrower integer than int, so ok() alone cannot reject a number outside its
  // range.
  if (!start.ok() || start_year < static_cast<int>(year::min()) || start_year > static_cast<int>(year::max())) {
    start = today;
  }
  Date end{year{end_year + 1}, month{1}, day{1}};
  if (end_year + 1 > static_cast<int>(year::max()) || !end.ok()) end = Date{sys_days(start) + days{366}};
  return {start, end};
}

bool external_sync_due(const std::optional<SyncKey>& last_key, const std::optional<SteadyTime>& last_started,
                       bool last_ok, const SyncKey& key, SteadyTime now) {
  if (!last_started || !last_key) return true;
  if (!(*last_key == key)) return true;
  if (now < *last_started) return false;
  // Ten minutes after the start, 600 seconds, a sync is due if the last one failed but not if it
  // succeeded.
  return now - *last_started >= (last_ok ? kSyncAfterSuccess : kSyncAfterFailure);
}

SyncWakeTimer::SyncWakeTimer(std::function<void()> wake) : m_wake(std::move(wake)) {
  m_thread = std::thread([this] {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
      if (!m_deadline) {
        m_changed.wait(lock);
        continue;
      }
      const SteadyTime deadline = *m_deadline;
      if (m_changed.wait_until(lock, deadline) == std::cv_status::timeout && m_deadline == deadline &&
          !m_stopping) {
        // Cleared before the callback and with the lock released, so wake can call arm without
        // deadlock and its new deadline is kept.
        m_deadline.reset();
        lock.unlock();
        m_wake();
        lock.lock();
      }
    }
  });
}

SyncWakeTimer::~SyncWakeTimer() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_changed.notify_all();
  // Waits for a running wake to finish, so wake must not destroy the timer: a thread cannot join
  // itself.
  m_thread.join();
}

void SyncWakeTimer::arm(steady_clock::duration after) {
  {
    std::lock_guard lock(m_mutex);
    m_deadline = steady_clock::now() + after;
  }
  m_changed.notify_all();
}

}  // namespace qim_app_shared::external_calendars
