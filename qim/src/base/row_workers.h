#pragma once
// A few helper threads sharing the items (rows, bands of rows) of each round
// of a large picture's work while the caller prepares the next round. Items are taken
// one at a time by whoever is free, the caller included, so a helper the
// system is slow to run holds nothing up. The threads end with the object.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qim::base {

class RowWorkers {
 public:
  /// `work(item, worker)`: worker 0 is the caller, helpers are 1 and up.
  RowWorkers(unsigned helpers, std::function<void(std::uint32_t item, unsigned worker)> work);
  ~RowWorkers();
  RowWorkers(const RowWorkers&) = delete;
  RowWorkers& operator=(const RowWorkers&) = delete;

  /// The number of workers, the caller included.
  unsigned workers() const { return unsigned(helpers_.size()) + 1; }
  /// Offers items 0 to count - 1 to the helpers.
  void start(std::uint32_t count);
  /// Does the items no one has taken, then waits for the rest.
  void wait();

 private:
  bool take(std::uint32_t round, std::uint32_t total, std::uint32_t& item);
  void finish_item(std::uint32_t total);
  void help(unsigned worker);

  std::function<void(std::uint32_t, unsigned)> work_;
  std::atomic<std::uint64_t> next_{0};  // the round above, the next item below
  std::atomic<std::uint32_t> done_{0};
  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  std::uint32_t round_ = 0, total_ = 0;  // the round and its item count: written by the caller under the mutex
  bool stopping_ = false;
  std::vector<std::thread> helpers_;
};

}  // namespace qim::base
