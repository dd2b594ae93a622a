#pragma once
// One month of a habit as the month grid shows it: its title, and for each
// day its state, its bar and whether it can be answered from the grid.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/wellbeing/cell.h"
#include "core/wellbeing/wellbeing_cache.h"
#include "languages/language.h"
#include "wellbeing/widgets/month_scroller/month_page.h"

namespace qim_app_shared::pages::wellbeing {

/// What the month is built from.
struct MonthSource {
  std::string habit_uuid;
  std::string window_from;  // any day of the month; the month's first day in practice
  std::string today;
  std::string start_date;
  /// The loaded days by date; none while nothing is loaded (every day then shows as not loaded).
  const std::map<std::string, core::wellbeing::Cell>* cells = nullptr;
};

/// The month of `source.window_from`; none when that is no date.
std::optional<qim::vantrel_widgets::wellbeing::month_scroller::MonthPage> month_presentation(
    const MonthSource& source, const core::wellbeing::WellbeingCache& model, languages::Language language);

/// The grid's weekday labels, Monday first.
std::vector<std::string> month_weekday_labels(languages::Language language);

}  // namespace qim_app_shared::pages::wellbeing
