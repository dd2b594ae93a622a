#include "vantrel_image_processing/row_workers.h"

#include <algorithm>
#include <system_error>

namespace qim::vantrel_image_processing {

unsigned RowWorkers::helpers_for(std::uint64_t pixels) {
  // Below a few megapixels the threads cost more than they save.
  if (pixels < 4'000'000) return 0;
  return std::clamp(std::thread::hardware_concurrency(), 1u, 4u) - 1;
}

RowWorkers::RowWorkers(unsigned helpers, std::function<void(unsigned, unsigned)> work)
    : work_(std::move(work)),
      parts_(std::max(helpers, 1u)),
      start_(std::ptrdiff_t(helpers) + 1),
      done_(std::ptrdiff_t(helpers) + 1) {
  for (unsigned part = 0; part < helpers; ++part) {
    try {
      helpers_.emplace_back([this, part] {
        for (;;) {
          start_.arrive_and_wait();
          if (stopping_) return;
          work_(part, parts_);
          done_.arrive_and_wait();
        }
      });
    } catch (const std::system_error&) {
      // No thread for this part: the caller does it, and no one waits for it.
      callers_parts_.push_back(part);
      start_.arrive_and_drop();
      done_.arrive_and_drop();
    }
  }
}

RowWorkers::~RowWorkers() {
  // Left between start and wait (the caller's preparation threw): finish.
  if (in_flight_) wait();
  stopping_ = true;
  if (!helpers_.empty()) start_.arrive_and_wait();
  for (auto& t : helpers_) t.join();
}

void RowWorkers::start() {
  if (helpers_.empty() && callers_parts_.empty()) return work_(0, 1);
  start_.arrive_and_wait();
  in_flight_ = true;
}

void RowWorkers::wait() {
  if (helpers_.empty() && callers_parts_.empty()) return;
  for (unsigned part : callers_parts_) work_(part, parts_);
  done_.arrive_and_wait();
  in_flight_ = false;
}

}  // namespace qim::vantrel_image_processing
