/*
 * Hands out reminder minutes one at a time from a JSON list it only borrows, and reports a refused
 * entry through the caller's own flag, so the caller reads that flag after the walk to tell a
 * refusal from a plain end.
 */
#include "shell/dialogs/external_event_editor/popup_overrides.h"

#include <nlohmann/json.hpp>

#include "shell/dialogs/external_event_editor/editor_form.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {

std::optional<std::int32_t> PopupOverrides::next() {
  // A value that is not an array ends the walk without setting the flag.
  if (m_bad || !m_overrides.is_array() || m_index >= m_overrides.size()) return std::nullopt;
  const auto& entry = m_overrides[m_index++];
  if (entry.is_object()) {
    auto method = entry.find("method");
    auto minutes = entry.find("minutes");
    if (method != entry.end() && *method == "popup" && minutes != entry.end() && minutes->is_number_integer()) {
      const auto value = minutes->get<std::int64_t>();
      if (value >= 0 && value <= kMaxReminderMinutes) return std::int32_t(value);
    }
  }
  m_bad = true;
  return std::nullopt;
}

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
