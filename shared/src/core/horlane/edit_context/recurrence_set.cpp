#include "core/horlane/edit_context/recurrence_set.h"

#include <nlohmann/json.hpp>

namespace qim_app_shared::core::horlane::edit_context {

qim::Result<RecurrenceSet> parse_recurrence_set(std::vector<std::string> row) {
  if (row.size() != 11) return qim::fail("Invalid Horlane recurrence detail row");
  for (std::size_t i : {6u, 7u, 8u}) {
    if (row[i].empty()) continue;
    nlohmann::json value;
    try {
      value = nlohmann::json::parse(row[i]);
    } catch (const nlohmann::json::exception& e) {
      return qim::fail(e.what());
    }
    if (!value.is_array()) return qim::fail("Invalid Horlane recurrence set");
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
  const auto value = nlohmann::json::parse(text, nullptr, false);
  if (value.is_discarded() || !value.is_array() || value.empty()) return false;
  for (const auto& element : value)
    if (!element.is_string()) return false;
  return true;
}

}  // namespace qim_app_shared::core::horlane::edit_context
