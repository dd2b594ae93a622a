/*
 * Turns the eleven texts of a recurrence detail row into a named record, and offers two small text
 * checks for series starts and date lists.
 */
#include "core/horlane/edit_context/recurrence_set.h"

#include <nlohmann/json.hpp>

#include "core/kdSockets/outside_json.h"

namespace qim_app_shared::core::horlane::edit_context {

qim::Result<RecurrenceSet> parse_recurrence_set(std::vector<std::string> row) {
  if (row.size() != 11) return qim::fail("Invalid Horlane recurrence detail row");
  // These are the three date lists. Only the outer array is checked, not its elements, and it
  // happens before the texts are moved out below.
  for (std::size_t i : {6u, 7u, 8u}) {
    if (row[i].empty()) continue;
    if (!core::kd_sockets::parse_outside_json(row[i]).is_array()) return qim::fail("Invalid Horlane recurrence set");
  }
  RecurrenceSet set;
  set.series_id = std::move(row[0]);
  set.carried_1 = std::move(row[1]);
  set.zone_name = std::move(row[2]);
  set.series_start = std::move(row[3]);
  set.carried_4 = std::move(row[4]);
  set.repeat_rule = std::move(row[5]);
  set.excluded_dates = std::move(row[6]);
  set.extra_dates = std::move(row[7]);
  set.explicit_dates = std::move(row[8]);
  set.carried_9 = std::move(row[9]);
  set.carried_10 = std::move(row[10]);
  return set;
}

// "2024-05-06T00:00:00" becomes "2024-05-06", while "2024-05-06T09:00:00" is unchanged. A text of
// nothing but the suffix becomes empty.
std::string strip_midnight_suffix(std::string_view text) {
  constexpr std::string_view kMidnight = "T00:00:00";
  while (text.size() >= kMidnight.size() && text.substr(text.size() - kMidnight.size()) == kMidnight)
    text.remove_suffix(kMidnight.size());
  return std::string(text);
}

// Stricter than the parser's check: "[]" and an array holding a number both give false, as does
// unreadable JSON.
bool is_nonempty_text_array(std::string_view text) {
  const auto value = core::kd_sockets::parse_outside_json(text);
  if (value.is_discarded() || !value.is_array() || value.empty()) return false;
  for (const auto& element : value)
    if (!element.is_string()) return false;
  return true;
}

}  // namespace qim_app_shared::core::horlane::edit_context
