/*
 * Sorts the state texts of a day's cell into the few codes the cards colour by; only "partial"
 * also needs the kind of answer.
 */
#include "pages/wellbeing/habit_cards/day_state.h"

namespace qim_app_shared::pages::wellbeing {

DayState day_state_of_cell(const core::wellbeing::Cell& cell) {
  const std::string& s = cell.state;
  if (s == "not_due" || s == "future") return DayState::NotDue;
  if (s == "success" || s == "completed") return DayState::Success;
  if (s == "recorded") return DayState::Partial;
  if (s == "partial") return cell.answer_kind == "boolean" ? DayState::Failed : DayState::Partial;
  if (s == "failed") return DayState::Failed;
  if (s == "unknown") return DayState::Unknown;
  if (s == "skipped" || s == "archived" || s == "paused") return DayState::Excluded;
  // Any other text, an empty one included, counts as open, so an unfamiliar state does not look
  // like a result.
  return DayState::Open;
}

}  // namespace qim_app_shared::pages::wellbeing
