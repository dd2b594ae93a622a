#include "base/row_workers.h"

#include <algorithm>
#include <system_error>

namespace qim::base {

RowWorkers::RowWorkers(unsigned helpers, std::function<void(std::uint32_t, unsigned)> work) : work_(std::move(work)) {
  for (unsigned worker = 1; worker <= helpers; ++worker) {
    try {
      helpers_.emplace_back([this, worker] { help(worker); });
    } catch (const std::system_error&) {
      break;  // fewer helpers: the items are shared by those there are
    }
  }
}

RowWorkers::~RowWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : helpers_) t.join();
}

bool RowWorkers::take(std::uint32_t round, std::uint32_t total, std::uint32_t& item) {
  // `total` is the count of this thread's round: one read now could be the
  // next round's, letting a late thread take an item past the end of its own.
  std::uint64_t v = next_.load(std::memory_order_acquire);
  for (;;) {
    if (std::uint32_t(v >> 32) != round || std::uint32_t(v) >= total) return false;
    if (next_.compare_exchange_weak(v, v + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
      item = std::uint32_t(v);
      return true;
    }
  }
}

void RowWorkers::finish_item(std::uint32_t total) {
  if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 != total) return;
  // Notified under the mutex, so the caller cannot miss it between its check
  // and its wait.
  std::lock_guard lock(mutex_);
  finished_.notify_all();
}

void RowWorkers::help(unsigned worker) {
  std::uint32_t seen = 0, total = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
      if (stopping_) return;
      seen = round_;
      total = total_;
    }
    std::uint32_t item;
    while (take(seen, total, item)) {
      work_(item, worker);
      finish_item(total);
    }
  }
}

void RowWorkers::start(std::uint32_t count) {
  done_.store(0, std::memory_order_relaxed);
  {
    std::lock_guard lock(mutex_);
    total_ = count;
    ++round_;
    next_.store(std::uint64_t(round_) << 32, std::memory_order_release);
  }
  if (!helpers_.empty() && count > 0) wake_.notify_all();
}

void RowWorkers::wait() {
  std::uint32_t item;
  const std::uint32_t total = total_;  // written by this thread
  while (take(round_, total, item)) {
    work_(item, 0);
    finish_item(total);
  }
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [&] { return done_.load(std::memory_order_acquire) == total; });
}

}  // namespace qim::base
