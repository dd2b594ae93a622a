#pragma once
// The open dialogs of one kind, as the host's frame demand sees them: weak
// references to their state cells, so a closed dialog's state is not kept
// alive. Walking the registry asks each live dialog whether it still works
// and drops the dead entries.

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace qim_app_shared::shell::pages {

template <class State>
class DialogRegistry {
 public:
  /// Adds an opened dialog's state.
  void add(const std::shared_ptr<State>& state) {
    std::lock_guard lock(m_lock);
    m_entries.push_back(state);
  }

  /// True when any live dialog is `active`; every entry is visited and the
  /// dead ones are removed, the live ones keep their order.
  bool any_active(const std::function<bool(State&)>& active) {
    std::lock_guard lock(m_lock);
    bool any = false;
    std::erase_if(m_entries, [&](const std::weak_ptr<State>& entry) {
      const auto state = entry.lock();
      if (!state) return true;
      any = active(*state) || any;
      return false;
    });
    return any;
  }

  std::size_t size() {
    std::lock_guard lock(m_lock);
    return m_entries.size();
  }

 private:
  std::mutex m_lock;
  std::vector<std::weak_ptr<State>> m_entries;
};

/// A dialog state whose phase word reads 2 once it is done.
template <class State>
bool phase_state_active(State& state) {
  std::lock_guard lock(state.lock);
  return state.phase != 2;
}

}  // namespace qim_app_shared::shell::pages
