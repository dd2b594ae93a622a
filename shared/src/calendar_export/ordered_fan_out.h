#pragma once
// Runs jobs with a bounded number open at a time and takes their results
// strictly in submission order: a job is open from its start until its
// result is taken, so a job finishing early holds its place. The first
// failure in order ends the run; the jobs still open are told to stop and
// are waited for, so none outlives the call.

#include <atomic>
#include <cstddef>
#include <functional>
#include <future>
#include <optional>
#include <vector>

#include "base/error.h"

namespace qim_app_shared::calendar_export {

template <class T>
qim::Result<std::vector<T>> ordered_fan_out(std::size_t count, std::size_t limit,
                                            const std::function<qim::Result<T>(std::size_t, const std::atomic<bool>&)>& job) {
  std::atomic<bool> cancel{false};
  std::vector<std::future<qim::Result<T>>> open(count);
  std::vector<T> results;
  results.reserve(count);
  std::size_t started = 0;
  std::optional<qim::Error> failure;
  for (std::size_t taken = 0; taken < count && !failure; ++taken) {
    while (started < count && started - taken < limit) {
      const std::size_t index = started++;
      open[index] = std::async(std::launch::async, [&job, &cancel, index] { return job(index, cancel); });
    }
    auto result = open[taken].get();
    if (!result) failure = result.error();
    else results.push_back(std::move(*result));
  }
  cancel = true;
  for (std::size_t i = 0; i < started; ++i)
    if (open[i].valid()) open[i].wait();
  if (failure) return tl::unexpected(*failure);
  return results;
}

}  // namespace qim_app_shared::calendar_export
