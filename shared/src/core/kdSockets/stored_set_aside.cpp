/*
 * Keeps one process-wide set of keys behind a mutex that each function holds for its whole lookup
 * or insert; keys are added but not removed.
 */
#include "core/kdSockets/stored_set_aside.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace qim_app_shared::core::kd_sockets {
namespace {

struct SetAside {
  std::mutex mutex;
  std::set<std::string, std::less<>> keys;
};

SetAside& set_aside() {
  static SetAside record;
  return record;
}

}  // namespace

void note_stored_entry_set_aside(const std::string& key) {
  std::lock_guard lock(set_aside().mutex);
  set_aside().keys.insert(key);
}

bool stored_entry_set_aside(std::string_view key) {
  std::lock_guard lock(set_aside().mutex);
  return set_aside().keys.count(key) > 0;
}

bool other_stored_entry_set_aside(std::initializer_list<std::string_view> besides) {
  std::lock_guard lock(set_aside().mutex);
  // With "a" and "b" recorded, besides {"a"} gives true because of "b", and {"a", "b"} gives
  // false. An empty record gives false whatever is named.
  return std::any_of(set_aside().keys.begin(), set_aside().keys.end(), [&](const std::string& key) {
    return std::find(besides.begin(), besides.end(), key) == besides.end();
  });
}

}  // namespace qim_app_shared::core::kd_sockets
