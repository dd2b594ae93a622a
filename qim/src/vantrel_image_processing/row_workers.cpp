/*
 * Shares the numbered items of a round between helper threads and the caller. start publishes the
 * item count under a new round number, and wait makes the caller take items as worker 0 before it
 * blocks until the round is done. The caller must pair the two and leave the round's data alone in
 * between.
 */
#include "vantrel_image_processing/row_workers.h"

#include <algorithm>
#include <system_error>

namespace qim::vantrel_image_processing {

unsigned RowWorkers::helpers_for(std::uint64_t pixels) {
  // Below a few megapixels the threads cost more than they save.
  if (pixels < 4'000'000) return 0;
  // hardware_concurrency may return 0 when unknown; the clamp turns that into no helpers, and
  // eight cores into three.
  return std::clamp(std::thread::hardware_concurrency(), 1u, 4u) - 1;
}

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

bool RowWorkers::take(std::uint32_t round, std::uint32_t& item) {
  std::uint64_t v = next_.load(std::memory_order_acquire);
  for (;;) {
    if (std::uint32_t(v >> 32) != round || std::uint32_t(v) >= total_.load(std::memory_order_relaxed)) return false;
    // The round sits in the high 32 bits and the next item in the low 32, so the exchange fails if
    // either moved since the read, and v is reloaded for another try.
    if (next_.compare_exchange_weak(v, v + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
      item = std::uint32_t(v);
      return true;
    }
  }
}

void RowWorkers::finish_item() {
  if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 != total_.load(std::memory_order_relaxed)) return;
  // Notified under the mutex, so the caller cannot miss it between its check
  // and its wait.
  std::lock_guard lock(mutex_);
  finished_.notify_all();
}

void RowWorkers::help(unsigned worker) {
  std::uint32_t seen = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      // Comparing round numbers lets a helper that was still busy during the notification find the
      // new round without sleeping.
      wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
      if (stopping_) return;
      seen = round_;
    }
    std::uint32_t item;
    while (take(seen, item)) {
      work_(item, worker);
      finish_item();
    }
  }
}

void RowWorkers::start(std::uint32_t count) {
  done_.store(0, std::memory_order_relaxed);
  total_.store(count, std::memory_order_relaxed);
  {
    std::lock_guard lock(mutex_);
    ++round_;
    next_.store(std::uint64_t(round_) << 32, std::memory_order_release);
  }
  if (!helpers_.empty() && count > 0) wake_.notify_all();
}

void RowWorkers::wait() {
  std::uint32_t item;
  while (take(round_, item)) {
    work_(item, 0);
    finish_item();
  }
  const std::uint32_t total = total_.load(std::memory_order_relaxed);
  std::unique_lock lock(mutex_);
  // With a count of 0 both sides are 0, so this returns at once.
  finished_.wait(lock, [&] { return done_.load(std::memory_order_acquire) == total; });
}

}  // namespace qim::vantrel_image_processing
