#pragma once
// The checks one page of the habit catalogue must pass before it is shown,
// and what a page that passed shows: its habits, and which of them can be
// timed.

#include <set>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "core/wellbeing/habit.h"
#include "core/wellbeing/protocol.h"

namespace qim_app_shared::pages::wellbeing_catalogue {

inline constexpr std::size_t kCataloguePageSize = 20;

struct CataloguePage {
  std::vector<core::wellbeing::Habit> habits;  // in reply order
  std::set<std::string> timer_habits;          // listed habits answered by duration
  std::string cursor;
  bool more = false;
};

/// The page of `response`, or "219910" when it breaks a rule: no "habits"
/// section, another generation, a section that disagrees with the reply, a
/// missing or already `seen` next cursor, a habit record that does not
/// decode, is deleted, repeats, or disagrees with its record, or more than
/// twenty habits.
tl::expected<CataloguePage, std::string> check_catalogue_page(const core::wellbeing::WellbeingResponse& response,
                                                              const std::string& generation,
                                                              const std::set<std::string>& seen_cursors);

}  // namespace qim_app_shared::pages::wellbeing_catalogue
