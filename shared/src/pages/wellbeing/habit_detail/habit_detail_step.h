#pragma once
// The habit detail page between frames, without its widgets: opening and
// closing it, taking its load results with their retry back-off, following
// the habit's day and the model's coverage, moving between months, and
// deciding when the month grid must be rebuilt.

#include <cstdint>
#include <memory>
#include <string>

#include "languages/language.h"
#include "pages/wellbeing/habit_detail/habit_detail_state.h"

namespace qim_app_shared::pages::wellbeing {

/// Makes `habit_uuid` the page's habit on its current month up to today and
/// starts its load; false (and the page left as it was) while signed out,
/// for a habit that is missing or unreadable, without a policy in force or
/// without a known service time.
bool open_habit_detail(HabitDetailPage& page, const core::wellbeing::WellbeingPageHandles& handles,
                       const std::string& habit_uuid, languages::Language language);
/// Closes the open page: its loads are dropped, a waiting refresh ends.
void habit_detail_close(HabitDetailPage& page);

enum class DetailFrame : std::uint8_t { Closed, Unchanged, Rebuild };
/// One frame of the page: closes it when its account or data changed,
/// applies results and reloads when due; Rebuild when the grid must be built.
DetailFrame habit_detail_frame(HabitDetailPage& page, const core::wellbeing::WellbeingPageHandles& handles,
                               languages::Language language);
/// The grid has been rebuilt in `language`.
void habit_detail_built(HabitDetailState& state, languages::Language language);

/// Asks the service again unless a load runs, its result waits or a retry
/// is still pending; `token` is kept until the load slot is idle again.
void habit_detail_refresh(HabitDetailPage& page, const core::wellbeing::WellbeingPageHandles& handles,
                          std::shared_ptr<RefreshToken> token = nullptr);
/// Moves the page to the month of `date`, kept between the start date and today.
void show_month_of(const core::wellbeing::WellbeingPageHandles& handles, HabitDetailState& state,
                   const std::string& date);
/// The month picker's answer: a real date moves the page to its month, as
/// `show_month_of`; a month above 12, a day above 31 or a date that does not
/// exist changes nothing.
void month_picked(const core::wellbeing::WellbeingPageHandles& handles, HabitDetailState& state, std::int32_t year,
                  std::uint32_t month, std::uint32_t day);
/// Whether the page shows "Error Loading": a failure while nothing is shown.
bool detail_error_shown(const HabitDetailState& state);
/// Whether a tap on `date` opens its check-in: a loaded day with a cell
/// between the start date and today.
bool day_opens_checkin(const HabitDetailState& state, const std::string& date);

}  // namespace qim_app_shared::pages::wellbeing
