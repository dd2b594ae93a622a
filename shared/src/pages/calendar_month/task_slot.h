#pragma once
// A task slot: the shared record through which a page starts one background
// task at a time and later picks up its result. The generation ties a result
// to the start that produced it; a page that no longer wants a running task's
// result raises the generation and the late result is dropped.

#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include <tl/expected.hpp>

#include "base/error.h"

namespace qim_app_shared::pages {

/// A task's result: its value, or the text of the error that ended it.
template <class T>
using TaskResult = tl::expected<T, std::string>;

template <class T>
struct TaskSlot {
  struct Stored {
    TaskResult<T> result;
    std::uint64_t generation = 0;
  };

  mutable std::mutex mutex;
  std::string status;
  std::uint32_t step = 0;
  float progress = 0;
  std::optional<Stored> stored;
  std::uint64_t generation = 0;
  bool in_flight = false;
};

/// The launcher's part under the slot lock: refuses a second task, clears the
/// slot and returns the new generation the task must finish with.
template <class T>
qim::Result<std::uint64_t> begin_task(TaskSlot<T>& slot, std::string status) {
  std::lock_guard lock(slot.mutex);
  if (slot.in_flight) return qim::fail("task already in progress");
  slot.in_flight = true;
  slot.status = std::move(status);
  slot.step = 0;
  slot.progress = 0;
  slot.stored.reset();
  if (slot.generation != std::numeric_limits<std::uint64_t>::max()) ++slot.generation;
  return slot.generation;
}

/// Stores a finished task's result when the slot still belongs to its
/// generation; false (and nothing written) otherwise.
template <class T>
bool finish_task(TaskSlot<T>& slot, std::uint64_t generation, TaskResult<T> result) {
  std::lock_guard lock(slot.mutex);
  if (slot.generation != generation) return false;
  slot.in_flight = false;
  slot.stored = typename TaskSlot<T>::Stored{std::move(result), generation};
  return true;
}

/// Takes the stored result, leaving none.
template <class T>
std::optional<TaskResult<T>> take_task_result(TaskSlot<T>& slot) {
  std::lock_guard lock(slot.mutex);
  if (!slot.stored) return std::nullopt;
  auto result = std::move(slot.stored->result);
  slot.stored.reset();
  return result;
}

/// Raises the generation so that a running task's result will be dropped, and
/// frees the slot for a new start (the old task finishes unseen).
template <class T>
void abandon_task(TaskSlot<T>& slot) {
  std::lock_guard lock(slot.mutex);
  if (slot.generation != std::numeric_limits<std::uint64_t>::max()) ++slot.generation;
  slot.in_flight = false;
}

}  // namespace qim_app_shared::pages
