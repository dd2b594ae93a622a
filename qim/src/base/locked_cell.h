#pragma once
// A value behind a lock, shared between a UI-thread owner and code on other
// threads; it copies in and out, so no caller ever holds the lock.

#include <mutex>
#include <utility>

namespace qim {

template <class T>
class LockedCell {
 public:
  explicit LockedCell(T value = {}) : m_value(std::move(value)) {}
  T get() const {
    std::lock_guard lock(m_mutex);
    return m_value;
  }
  /// Answers a question about the value under the lock, without copying it.
  template <class F>
  auto read(F&& look) const {
    std::lock_guard lock(m_mutex);
    return look(std::as_const(m_value));
  }
  void set(T value) {
    std::lock_guard lock(m_mutex);
    m_value = std::move(value);
  }

 private:
  mutable std::mutex m_mutex;
  T m_value;
};

}  // namespace qim
