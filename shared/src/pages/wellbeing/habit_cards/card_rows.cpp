/*
 * Translates a card into the grid widget's own cells and either writes them to the widget or
 * compares them with what it holds. Both ways go through the same translation, so a grid that was
 * just filled matches its card. A new data field therefore has to be added to the translation, the
 * writing and the comparison together.
 */
#include "pages/wellbeing/habit_cards/card_rows.h"

#include <algorithm>

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace pg = qim::vantrel_widgets::wellbeing::progress_grid;

// The state crosses as its bare number, so renumbering DayState changes what the grid receives.
pg::DayCell grid_day(const CardDay& day) { return {day.progress, static_cast<std::uint8_t>(day.state)}; }

pg::DayProgress grid_bar(const DayBar& bar) {
  // Also carried by number: BarKind and ProgressKind have to agree value for value.
  return {static_cast<pg::ProgressKind>(bar.kind), bar.fraction, bar.levels};
}

struct GridValue {
  std::vector<pg::DayCell> days, compact;
  std::vector<pg::DayProgress> progress;
  std::optional<std::uint64_t> selection;
  pg::GridPage page;
};

GridValue grid_value(const ActivityCardModel& card) {
  GridValue v;
  // A loaded window can hold up to 42 days; the grid takes the first 28. Bars are limited by the
  // same count, so no bar is left without its day.
  const std::size_t n = std::min(card.days.size(), kCardGridDays);
  v.days.reserve(n);
  for (std::size_t i = 0; i < n; ++i) v.days.push_back(grid_day(card.days[i]));
  for (std::size_t i = 0; i < std::min(card.bars.size(), n); ++i) v.progress.push_back(grid_bar(card.bars[i]));
  v.compact.reserve(kYearDays);
  for (std::size_t i = 0; i < std::min(card.year_days.size(), kYearDays); ++i) v.compact.push_back(grid_day(card.year_days[i]));
  // Pads the year to 365 cells, so the compact page has its full length even for a card built
  // without history.
  v.compact.resize(kYearDays, pg::DayCell{});
  // In the Today view the last day is today: 28 days select index 27. The empty test comes first
  // because size() - 1 would wrap around on an empty list.
  if (card.today_view && !card.days.empty() && card.days.size() - 1 < n) v.selection = card.days.size() - 1;
  v.page = card.year_view ? pg::GridPage::Compact : pg::GridPage::Calendar;
  return v;
}

bool same_cells(const std::vector<pg::DayCell>& a, const std::vector<pg::DayCell>& b) {
  // Given both ends, std::equal also reports lists of different lengths as unequal.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const pg::DayCell& x, const pg::DayCell& y) { return x.state == y.state && x.fraction == y.fraction; });
}

bool same_bars(const std::vector<pg::DayProgress>& a, const std::vector<pg::DayProgress>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const pg::DayProgress& x, const pg::DayProgress& y) {
    return x.kind == y.kind && x.fraction == y.fraction && x.target_count == y.target_count;
  });
}

}  // namespace

// Also clears the compact page's selection and any drag under way, so filling the grid during a
// drag ends it.
void wellbeing_card_rows(const ActivityCardModel& card, pg::VantrelWellbeingProgressGrid& grid) {
  GridValue v = grid_value(card);
  grid.days = std::move(v.days);
  grid.progress = std::move(v.progress);
  grid.compact_cells = std::move(v.compact);
  grid.weekday_labels = card.weekday_labels;
  grid.week_start_offset = card.weekday_offset % 7;
  grid.calendar_selection = v.selection;
  grid.compact_selection.reset();
  grid.colours = card.palette;
  grid.page = v.page;
  grid.drag_state = pg::DragState::None;
  grid.drag_offset = 0;
}

// The drag and the compact selection are not compared, so a grid that differs only in those still
// matches.
bool card_rows_match(const ActivityCardModel& card, const pg::VantrelWellbeingProgressGrid& grid) {
  const GridValue v = grid_value(card);
  return same_cells(v.days, grid.days) && same_bars(v.progress, grid.progress) && same_cells(v.compact, grid.compact_cells) &&
         grid.weekday_labels == card.weekday_labels && grid.week_start_offset == card.weekday_offset % 7 &&
         grid.calendar_selection == v.selection && grid.colours == std::optional(card.palette) && grid.page == v.page;
}

}  // namespace qim_app_shared::pages::wellbeing
