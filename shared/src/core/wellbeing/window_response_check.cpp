/*
 * Compares a windows reply with the load it answers and turns it down at the first mismatch, in
 * the page's own description or in its cells.
 */
#include "core/wellbeing/window_response_check.h"

#include <algorithm>
#include <set>

namespace qim_app_shared::core::wellbeing {

bool windows_response_matches(const load::Windows& sent, const WellbeingResponse& response) {
  if (response.meta.windows.size() != 1) return false;
  const WindowPageMeta& w = response.meta.windows.front();
  const std::set<std::string> requested(sent.habit_uuids.begin(), sent.habit_uuids.end());
  if (w.index != 0 || w.from_date != sent.from_date || w.to_date != sent.to_date) return false;
  // A page may name fewer habits than were requested, even none, but no other habit.
  if (!std::all_of(w.habit_uuids.begin(), w.habit_uuids.end(), [&](const auto& h) { return requested.contains(h); })) {
    return false;
  }
  if (w.complete && !w.next_cursor.empty()) return false;
  return std::all_of(response.cells.begin(), response.cells.end(), [&](const Cell& c) {
    // The window is half-open, so a cell dated exactly to_date fails.
    return requested.contains(c.habit_uuid) && c.date >= sent.from_date && c.date < sent.to_date;
  });
}

}  // namespace qim_app_shared::core::wellbeing
