/*
 * Turns a habit's loaded cells and its policies into the page the month grid draws. It lists the
 * whole month's dates, pairs them by index with their cells, resolves the policies those cells
 * name, and then fills one day per date. Unlike the load window, the page runs to the end of the
 * month, so days after today are present without being tappable.
 */
#include "pages/wellbeing/habit_detail/month_presentation.h"

#include <chrono>

#include "base/ymd_date.h"
#include "core/wellbeing/wellbeing_settings.h"
#include "languages/date_text_ids.h"
#include "languages/shown_dates.h"
#include "languages/translate.h"
#include "pages/wellbeing/habit_cards/day_bar.h"
#include "pages/wellbeing/habit_cards/day_state.h"
#include "pages/wellbeing/habit_cards/habit_today.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace wb = core::wellbeing;
namespace ms = qim::vantrel_widgets::wellbeing::month_scroller;
using namespace std::chrono;

}  // namespace

std::vector<std::string> month_weekday_labels(languages::Language language) {
  std::vector<std::string> labels;
  for (const languages::TextId day : languages::kShortWeekdayNames)
    labels.push_back(std::string(languages::translate(language, day)));
  return labels;
}

std::optional<ms::MonthPage> month_presentation(const MonthSource& source, const wb::WellbeingCache& model,
                                                languages::Language language) {
  const auto from = qim::parse_ymd(source.window_from);
  if (!from) return std::nullopt;
  const year_month_day first{from->year() / from->month() / 1};
  const year_month_day next{first.year() / first.month() / 1 + months{1}};
  // December 9999 has no following month within four-digit years, so it yields no page.
  if (!next.ok() || next.year() > year{9999}) return std::nullopt;

  std::vector<std::string> dates;
  std::vector<const wb::Cell*> cells;
  for (sys_days d{first}; d < sys_days{next}; d += days{1}) {
    dates.push_back(qim::format_ymd(year_month_day{d}));
    const wb::Cell* cell = nullptr;
    if (source.cells) {
      const auto it = source.cells->find(dates.back());
      if (it != source.cells->end()) cell = &it->second;
    }
    cells.push_back(cell);
  }

  const auto in_force = policy_in_force(model, source.habit_uuid);
  // Each policy is looked up once. A missing or unreadable one is stored as empty, so at() below
  // finds an entry for every cell's policy.
  std::map<std::string, std::optional<wb::Policy>> policies;
  for (const wb::Cell* cell : cells) {
    if (!cell || policies.contains(cell->policy_uuid)) continue;
    std::optional<wb::Policy> policy;
    if (const wb::Record* r = wb::find_live_record(model.records.get(), "policy", cell->policy_uuid)) {
      if (auto decoded = wb::decode_habit_policy(*r)) policy = std::move(*decoded);
    }
    policies.emplace(cell->policy_uuid, std::move(policy));
  }

  ms::MonthPage page;
  // As the calendar's month page titles a month.
  page.title = languages::format_shown_date(language, "yMMMM", first);
  // Monday gives 0 and Sunday 6: 1 March 2026 is a Sunday with ISO code 7, and (7 + 6) % 7 = 6.
  page.week_start_offset = (weekday{sys_days{first}}.iso_encoding() + 6) % 7;
  page.days.reserve(dates.size());
  for (std::size_t i = 0; i < dates.size(); ++i) {
    const wb::Cell* cell = cells[i];
    const wb::Policy* policy = in_force ? &*in_force : nullptr;
    // The policy named by the cell wins; the one in force now stands in for days without a cell or
    // whose policy could not be resolved.
    if (cell) {
      if (const auto& own = policies.at(cell->policy_uuid)) policy = &*own;
    }
    const DayBar bar = day_bar(cell, policy, cells);
    ms::MonthDay day;
    // The cast goes by number, so both enums must give their kinds the same values.
    day.progress_kind = static_cast<ms::MonthProgress>(bar.kind);
    day.progress_value = bar.fraction;
    // Without a cell, a loaded month means the day was not due, while a null cells pointer means
    // nothing is known yet.
    day.state = static_cast<std::uint8_t>(cell ? day_state_of_cell(*cell)
                                          : source.cells ? DayState::NotDue
                                                         : DayState::NoData);
    if (cell) day.fraction = cell->progress;
    day.id = dates[i];
    day.tappable = cell && source.start_date <= dates[i] && dates[i] <= source.today;
    day.number = static_cast<std::uint8_t>(i + 1);
    page.days.push_back(std::move(day));
  }
  return page;
}

}  // namespace qim_app_shared::pages::wellbeing
