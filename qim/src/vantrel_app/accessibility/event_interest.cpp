/*
 * Keeps a list of (listener, event) pairs and tells whether an event falls under one of them.
 * Names pass through the same normalising step when added, removed and asked about, so spellings
 * can be mixed freely.
 */
#include "vantrel_app/accessibility/event_interest.h"

#include <algorithm>

namespace qim::vantrel_app::accessibility {

std::string normalised_event(std::string_view name) {
  while (!name.empty() && name.back() == ':') name.remove_suffix(1);
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c >= 'A' && c <= 'Z') {
      // A capital inside a word starts the next hyphenated part.
      if (i > 0 && name[i - 1] != ':' && name[i - 1] != '-') out += '-';
      out += char(c - 'A' + 'a');
    } else {
      out += c;
    }
  }
  return out;
}

void EventInterest::add(std::string_view listener, std::string_view event) {
  // Duplicates are kept, so an event registered twice by one listener needs two removals.
  m_registered.emplace_back(std::string(listener), normalised_event(event));
}

void EventInterest::remove(std::string_view listener, std::string_view event) {
  const std::string name = normalised_event(event);
  // Tests the name as given, not the normalised one: ":" also normalises to empty but takes the
  // single-entry path below.
  if (event.empty()) {
    std::erase_if(m_registered, [&](const auto& r) { return r.first == listener; });
    return;
  }
  const auto found = std::find(m_registered.begin(), m_registered.end(),
                               std::pair<std::string, std::string>(std::string(listener), name));
  if (found != m_registered.end()) m_registered.erase(found);
}

bool EventInterest::wanted(std::string_view event) const {
  const std::string name = normalised_event(event);
  return std::any_of(m_registered.begin(), m_registered.end(), [&](const auto& r) {
    const std::string& prefix = r.second;
    // The character after the prefix must be a colon, so "object:text-changed" covers
    // "object:text-changed:insert" but not "object:text-changed-extra".
    return prefix.empty() ||
           (name.starts_with(prefix) && (name.size() == prefix.size() || name[prefix.size()] == ':'));
  });
}

}  // namespace qim::vantrel_app::accessibility
