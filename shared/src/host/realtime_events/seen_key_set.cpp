/*
 * Keeps each key in a hash set for lookup and in a queue for its age, changed together so that
 * both hold the same keys.
 */
#include "host/realtime_events/seen_key_set.h"

namespace qim_app_shared::host::realtime_events {

bool SeenKeySet::insert(const std::string& key) {
  if (!m_set.insert(key).second) return false;
  m_order.push_back(key);
  while (m_order.size() > kCapacity) {
    m_set.erase(m_order.front());
    m_order.pop_front();
  }
  return true;
}

void SeenKeySet::clear() {
  m_set.clear();
  m_order.clear();
}

}  // namespace qim_app_shared::host::realtime_events
