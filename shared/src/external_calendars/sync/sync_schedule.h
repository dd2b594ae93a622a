#pragma once
// When the host loads the cache into the calendar views and when it syncs
// it with Google: the window a calendar page needs, the sync-due rule and
// the wake-up that makes the due check run while nothing else redraws.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "external_calendars/date_text.h"

namespace qim_app_shared::external_calendars {

/// Dates [start, end).
struct DateWindow {
  Date start;
  Date end;
  bool operator==(const DateWindow&) const = default;
};

/// Agenda, day, month and week pages: two months before the anchor's month
/// to two months after it.
DateWindow month_pages_window(const Date& anchor);
/// Year page: from 1 January of the smaller year, at most five years, up to
/// the end of the larger one.
DateWindow year_page_window(int first_year, int second_year, const Date& today);

inline constexpr std::chrono::seconds kSyncAfterSuccess{1800};
inline constexpr std::chrono::seconds kSyncAfterFailure{120};

/// What the last sync was started for.
struct SyncKey {
  DateWindow window;
  std::string zone;
  std::uint64_t change_count = 0;
  bool operator==(const SyncKey&) const = default;
};

using SteadyTime = std::chrono::steady_clock::time_point;

/// Due when none was started, the key moved, or the interval of the last
/// outcome has passed (a clock reading before the start counts as not).
bool external_sync_due(const std::optional<SyncKey>& last_key, const std::optional<SteadyTime>& last_started,
                       bool last_ok, const SyncKey& key, SteadyTime now);

/// One background waiter that calls `wake` when the latest armed deadline
/// passes; arming again replaces the deadline, so only the newest timer
/// wakes. Stops (without waking) when destroyed.
class SyncWakeTimer {
 public:
  explicit SyncWakeTimer(std::function<void()> wake);
  ~SyncWakeTimer();
  SyncWakeTimer(const SyncWakeTimer&) = delete;
  SyncWakeTimer& operator=(const SyncWakeTimer&) = delete;

  void arm(std::chrono::steady_clock::duration after);

 private:
  std::function<void()> m_wake;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::optional<SteadyTime> m_deadline;
  bool m_stopping = false;
  std::thread m_thread;
};

}  // namespace qim_app_shared::external_calendars
