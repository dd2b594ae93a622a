#pragma once
// The one lock every series save, resume and close of the process passes,
// first come first served. Series work runs on runtime worker tasks, which
// wait here in turn; the holder keeps it across all its Google requests.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace qim_app_shared::external_calendars::google_series {

class SeriesLock {
 public:
  class Hold {
   public:
    explicit Hold(SeriesLock& lock) : m_lock(&lock) {}
    Hold(Hold&& other) noexcept : m_lock(other.m_lock) { other.m_lock = nullptr; }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    Hold& operator=(Hold&&) = delete;
    ~Hold() {
      if (m_lock) m_lock->release();
    }

   private:
    SeriesLock* m_lock;
  };

  /// Waits until every earlier caller has released it.
  [[nodiscard]] Hold acquire();

 private:
  void release();
  std::mutex m_mutex;
  std::condition_variable m_turn;
  std::uint64_t m_next_ticket = 0;
  std::uint64_t m_serving = 0;
};

/// The process's lock, made on first use and never destroyed.
SeriesLock& series_lock();

}  // namespace qim_app_shared::external_calendars::google_series
