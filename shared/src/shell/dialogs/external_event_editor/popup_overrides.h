#pragma once
// Walks the "overrides" of Google reminders: each entry gives its minutes
// while it is a popup of 0 to 40320 whole minutes; any other entry marks
// the list as one the form cannot show and ends the walk.

#include <cstddef>
#include <cstdint>
#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace qim_app_shared::shell::dialogs::external_event_editor {

class PopupOverrides {
 public:
  PopupOverrides(const nlohmann::json& overrides, bool& bad) : m_overrides(overrides), m_bad(bad) {}
  /// The next entry's minutes; none at the end or after a refused entry.
  std::optional<std::int32_t> next();

 private:
  const nlohmann::json& m_overrides;
  bool& m_bad;
  std::size_t m_index = 0;
};

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
