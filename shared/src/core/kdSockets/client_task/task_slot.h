#pragma once
// One background task's record, shared between a page and its task: a start
// refuses while a task is in flight; the generation ties a result to the
// start that produced it, so a superseded or abandoned task's result is
// dropped. Every change the page should show wakes the UI.

#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include <tl/expected.hpp>

#include "base/error.h"
#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::client_task {

/// A task's result: its value, or what ended it (by default the text of the
/// error; a task whose page tells the failure itself carries a typed cause).
template <class T, class E = std::string>
using TaskResult = tl::expected<T, E>;

/// What a page shows of a slot each frame.
struct TaskStatus {
  std::string text;
  std::optional<float> progress;
  bool in_flight = false;
};

template <class T, class E = std::string>
class TaskSlot {
 public:
  TaskSlot() = default;
  /// A slot whose generation starts at `generation` rather than 0 (to show
  /// what happens near the top of the counter).
  explicit TaskSlot(std::uint64_t generation) : m_generation(generation) {}
  /// Marks a task in flight with `status`, clears the last result and
  /// returns the generation the task must finish with; fails with "task
  /// already in progress" while one runs.
  qim::Result<std::uint64_t> start(std::string status) {
    std::uint64_t generation = 0;
    {
      std::lock_guard lock(m_mutex);
      if (m_in_flight) return qim::fail("task already in progress");
      m_in_flight = true;
      m_status = std::move(status);
      m_step = 0;
      m_progress = 0;
      m_has_progress = false;
      m_result.reset();
      raise_generation();
      generation = m_generation;
    }
    core::kd_sockets::wake_ui();
    return generation;
  }

  /// Stores the result when `generation` is still current (and frees the
  /// slot); wakes the UI in every case. True when it was stored.
  bool finish(std::uint64_t generation, TaskResult<T, E> result) {
    bool stored = false;
    {
      std::lock_guard lock(m_mutex);
      if (generation == m_generation) {
        m_in_flight = false;
        m_result = std::move(result);
        stored = true;
      }
    }
    core::kd_sockets::wake_ui();
    return stored;
  }

  /// Drops a running task's coming result and frees the slot for a new
  /// start; the old task finishes unseen.
  void abandon() {
    std::lock_guard lock(m_mutex);
    raise_generation();
    m_in_flight = false;
  }

  /// Cancels the running task's or the unread result's claim on the slot:
  /// true when the slot was in flight or held a result (the UI should then
  /// redraw), false when it was idle and nothing changed.
  bool reset() {
    std::lock_guard lock(m_mutex);
    if (!m_in_flight && !m_result) return false;
    raise_generation();
    m_in_flight = false;
    m_result.reset();
    return true;
  }

  /// Called by the task as it goes: the next step with its status text.
  void advance(std::string status) {
    {
      std::lock_guard lock(m_mutex);
      ++m_step;
      m_status = std::move(status);
    }
    core::kd_sockets::wake_ui();
  }

  /// Called by the task: the share done so far, from 0 to 1.
  void set_progress(float progress) {
    {
      std::lock_guard lock(m_mutex);
      m_progress = progress;
      m_has_progress = true;
    }
    core::kd_sockets::wake_ui();
  }

  /// The stored result, left in place.
  std::optional<TaskResult<T, E>> result() const { return read(m_result); }
  /// The stored result, leaving none.
  std::optional<TaskResult<T, E>> take_result() {
    std::lock_guard lock(m_mutex);
    auto result = std::move(m_result);
    m_result.reset();
    return result;
  }

  /// Status text, progress (none until the task reports one) and in-flight
  /// flag, copied under one lock.
  TaskStatus task_status() const {
    std::lock_guard lock(m_mutex);
    return TaskStatus{m_status, m_has_progress ? std::optional<float>(m_progress) : std::nullopt,
                      m_in_flight};
  }
  bool has_result() const {
    std::lock_guard lock(m_mutex);
    return m_result.has_value();
  }
  /// `has_result` under the name data pages use: a stored result means loaded.
  bool is_loaded() const { return has_result(); }

  std::uint64_t generation() const { return read(m_generation); }
  bool in_flight() const { return read(m_in_flight); }
  /// A task runs, or its answer waits to be taken: starting another would
  /// ask again for what is already coming.
  bool busy() const {
    std::lock_guard lock(m_mutex);
    return m_in_flight || m_result.has_value();
  }
  std::string status() const { return read(m_status); }
  /// The task's step counter (0 at start).
  std::uint32_t step() const { return read(m_step); }
  float progress() const { return read(m_progress); }

 private:
  // A copy of one field, taken under the lock.
  template <class V>
  V read(const V& field) const {
    std::lock_guard lock(m_mutex);
    return field;
  }

  // Saturates rather than wrapping back to a generation a stale task holds.
  void raise_generation() {
    if (m_generation != std::numeric_limits<std::uint64_t>::max()) ++m_generation;
  }

  mutable std::mutex m_mutex;
  std::string m_status;
  std::uint32_t m_step = 0;
  float m_progress = 0;
  bool m_has_progress = false;
  std::optional<TaskResult<T, E>> m_result;
  std::uint64_t m_generation = 0;
  bool m_in_flight = false;
};

/// Starts `body` (returning `TaskResult<T>`) for `slot` with `status` shown:
/// refused with "task already in progress" while a task runs, and then
/// nothing is spawned. The task runs on the runtime services' dispatcher, or
/// on the client runtime without them, and stores its result through
/// `finish`, which drops it when the slot was reset or relaunched meanwhile.
template <class T, class E, class Body>
qim::Result<void> launch_task(const std::shared_ptr<TaskSlot<T, E>>& slot, std::string status,
                              Body body) {
  auto generation = slot->start(std::move(status));
  if (!generation) return tl::unexpected(generation.error());
  core::kd_sockets::spawn_task([slot, g = *generation, body = std::move(body)]() mutable {
    slot->finish(g, body());
  });
  return {};
}

}  // namespace qim_app_shared::client_task
