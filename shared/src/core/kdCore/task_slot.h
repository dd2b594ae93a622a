#pragma once
// One background operation's record, shared between a page and its task:
// a start refuses while a task is in flight; a task stores its outcome only
// for the generation it was started with, so a superseded task's outcome is
// dropped.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "base/error.h"
#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::core::kd_core {

template <class T>
class TaskSlot {
 public:
  using Outcome = std::variant<T, std::string>;  // success value or failure text

  /// Marks a task in flight with `status` and returns its generation, or
  /// "task already in progress".
  qim::Result<std::uint64_t> start(std::string status) {
    {
      std::lock_guard lock(m_mutex);
      if (m_in_flight) return qim::fail("task already in progress");
      m_in_flight = true;
      m_status = std::move(status);
      m_step = 0;
      m_result.reset();
      if (m_generation != UINT64_MAX) ++m_generation;
    }
    kd_sockets::wake_ui();
    return generation();
  }

  /// Stores the outcome when `generation` is still current; wakes the UI in
  /// every case. True when it was stored.
  bool finish(std::uint64_t generation, Outcome outcome) {
    bool stored = false;
    {
      std::lock_guard lock(m_mutex);
      if (generation == m_generation) {
        m_in_flight = false;
        m_result = std::move(outcome);
        stored = true;
      }
    }
    kd_sockets::wake_ui();
    return stored;
  }

  std::uint64_t generation() const {
    std::lock_guard lock(m_mutex);
    return m_generation;
  }
  bool in_flight() const {
    std::lock_guard lock(m_mutex);
    return m_in_flight;
  }
  std::string status() const {
    std::lock_guard lock(m_mutex);
    return m_status;
  }
  /// The task's progress counter (0 at start); tasks advance it as they go.
  std::uint32_t step() const {
    std::lock_guard lock(m_mutex);
    return m_step;
  }
  void advance(std::string status) {
    {
      std::lock_guard lock(m_mutex);
      ++m_step;
      m_status = std::move(status);
    }
    kd_sockets::wake_ui();
  }
  std::optional<Outcome> result() const {
    std::lock_guard lock(m_mutex);
    return m_result;
  }

 private:
  mutable std::mutex m_mutex;
  std::string m_status;
  std::uint32_t m_step = 0;
  std::optional<Outcome> m_result;
  std::uint64_t m_generation = 0;
  bool m_in_flight = false;
};

}  // namespace qim_app_shared::core::kd_core
