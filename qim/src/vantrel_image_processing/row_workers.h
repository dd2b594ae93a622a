#pragma once
// A few threads sharing the rows of each batch of a large picture's work
// while the caller prepares the next batch: `start` has each part done by
// its own thread, `wait` returns once all are done. Without helper threads
// (small pictures, one core) `start` does the single part itself. The
// threads end with the object.

#include <barrier>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace qim::vantrel_image_processing {

class RowWorkers {
 public:
  /// How many helper threads are worth starting for a picture of `pixels`:
  /// none for small pictures.
  static unsigned helpers_for(std::uint64_t pixels);

  RowWorkers(unsigned helpers, std::function<void(unsigned part, unsigned parts)> work);
  ~RowWorkers();
  RowWorkers(const RowWorkers&) = delete;
  RowWorkers& operator=(const RowWorkers&) = delete;

  void start();
  void wait();

 private:
  std::function<void(unsigned, unsigned)> work_;
  unsigned parts_;
  std::barrier<> start_, done_;
  bool stopping_ = false;
  bool in_flight_ = false;  // started and not yet waited for
  std::vector<std::thread> helpers_;
  std::vector<unsigned> callers_parts_;  // parts whose thread could not start
};

}  // namespace qim::vantrel_image_processing
