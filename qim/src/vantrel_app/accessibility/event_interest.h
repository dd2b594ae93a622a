#pragma once
// Which events someone listens for, from the names the registry reports.
// The registry passes the names as listeners registered them, in either
// spelling ("object:state-changed:focused" or "Object:StateChanged:Focused"),
// and a name stands for every event beneath it ("object:" for all object
// events, "" for all events).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qim::vantrel_app::accessibility {

/// The name in the lower-case, hyphenated spelling, without trailing colons.
std::string normalised_event(std::string_view name);

class EventInterest {
 public:
  /// A listener (by its bus name) registered `event`.
  void add(std::string_view listener, std::string_view event);
  /// It deregistered `event`; an empty event: everything it had.
  void remove(std::string_view listener, std::string_view event);
  bool empty() const { return m_registered.empty(); }
  /// Whether an event of this name (lower-case, hyphenated) has a listener.
  bool wanted(std::string_view event) const;

 private:
  std::vector<std::pair<std::string, std::string>> m_registered;  // (listener, normalised event)
};

}  // namespace qim::vantrel_app::accessibility
