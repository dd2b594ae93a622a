#pragma once
// A bounded set of recently seen key texts: the oldest keys are forgotten
// once more than the capacity are held, so memory stays bounded however
// long a connection lives.

#include <cstddef>
#include <deque>
#include <string>
#include <unordered_set>

namespace qim_app_shared::host::realtime_events {

class SeenKeySet {
 public:
  static constexpr std::size_t kCapacity = 512;

  /// Inserts a copy of `key`; true when it was new. A known key keeps its place.
  bool insert(const std::string& key);
  bool contains(const std::string& key) const { return m_set.contains(key); }
  void clear();
  std::size_t size() const { return m_set.size(); }

 private:
  std::unordered_set<std::string> m_set;
  std::deque<std::string> m_order;  // oldest first
};

}  // namespace qim_app_shared::host::realtime_events
