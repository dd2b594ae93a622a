#pragma once
// Whether work waits that needs a frame: a finished task whose result has
// not been taken, a raised flag, a value that moved on. Each check peeks at
// one shared value and changes nothing; the chain stops at the
// first that answers yes.

#include <functional>
#include <vector>

namespace qim_app_shared::host {

/// The checks features register for the host's frame demand, in order.
class FrameDemand {
 public:
  void add(std::function<bool()> check) { m_checks.push_back(std::move(check)); }
  bool any() const {
    for (const auto& check : m_checks) {
      if (check()) return true;
    }
    return false;
  }

 private:
  std::vector<std::function<bool()>> m_checks;
};

}  // namespace qim_app_shared::host
