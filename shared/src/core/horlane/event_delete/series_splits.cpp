#include "core/horlane/event_delete/series_splits.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace qim_app_shared::core::horlane::event_delete {

namespace {

struct Splits {
  std::mutex mutex;
  std::multimap<std::string, std::string> parts;  // both ways
};

Splits& splits() {
  static Splits s;
  return s;
}

}  // namespace

void note_series_split(const std::string& earlier, const std::string& later) {
  if (earlier.empty() || later.empty() || earlier == later) return;
  Splits& s = splits();
  std::lock_guard lock(s.mutex);
  s.parts.emplace(earlier, later);
  s.parts.emplace(later, earlier);
}

std::vector<std::string> split_series_parts(const std::string& series_id) {
  Splits& s = splits();
  std::lock_guard lock(s.mutex);
  // A series split more than once is a chain: every part of it counts.
  std::vector<std::string> found;
  std::vector<std::string> next{series_id};
  while (!next.empty()) {
    const std::string at = next.back();
    next.pop_back();
    const auto [from, to] = s.parts.equal_range(at);
    for (auto i = from; i != to; ++i) {
      if (i->second == series_id || std::find(found.begin(), found.end(), i->second) != found.end()) continue;
      found.push_back(i->second);
      next.push_back(i->second);
    }
  }
  return found;
}

}  // namespace qim_app_shared::core::horlane::event_delete
