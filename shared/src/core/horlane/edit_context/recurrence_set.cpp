#include "core/horlane/edit_context/recurrence_set.h"

#include <nlohmann/json.hpp>

#include "core/kdSockets/outside_json.h"

namespace qim_app_shared::core::horlane::edit_context {

qim::Result<RecurrenceSet> parse_recurrence_set(std::vector<std::string> row) {
  if (row.size() != 11) return qim::fail("Invalid Horlane recurrence detail row");
  for (std::size_t i : {6u, 7u, 8u}) {
    if (row[i].empty()) continue;
    if (!core::kd_sockets::parse_outside_json(row[i]).is_array()) return qim::fail("Invalid Horlane recurrence set");
  }
  return RecurrenceSet{std::move(row)};
}

std::string strip_midnight_suffix(std::string_view text) {
  constexpr std::string_view kMidnight = "T00:00:00";
  while (text.size() >= kMidnight.size() && text.substr(text.size() - kMidnight.size()) == kMidnight)
    text.remove_suffix(kMidnight.size());
  return std::string(text);
}

bool is_nonempty_text_array(std::string_view text) {
  const auto value = core::kd_sockets::parse_outside_json(text);
  if (value.is_discarded() || !value.is_array() || value.empty()) return false;
  for (const auto& element : value)
    if (!element.is_string()) return false;
  return true;
}

}  // namespace qim_app_shared::core::horlane::edit_context
