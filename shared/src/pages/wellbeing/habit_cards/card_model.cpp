/*
 * Gathers one habit's card from the loaded records, cells and periods. The policy in force settles
 * the card's today, today or the loaded window settles the list of dates, and that list gives the
 * days, the weekday offset and the bars, so the same index means the same day in each. Dates are
 * compared as zero-padded year-month-day texts, whose text order is date order. The size function
 * repeats the date and offset rules without building a card, so a change to one has to be made in
 * the other.
 */
#include "pages/wellbeing/habit_cards/card_model.h"

#include <algorithm>
#include <chrono>

#include "base/ymd_date.h"
#include "core/wellbeing/habit.h"
#include "core/wellbeing/wellbeing_settings.h"
#include "languages/date_text_ids.h"
#include "languages/translate.h"
#include "pages/wellbeing/habit_cards/habit_today.h"
#include "languages/placeholders.h"
#include "texts/text_ids.h"
#include "wellbeing/colours/wellbeing_colours.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace wb = core::wellbeing;
using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

// Bounds the walk through the loaded window, so a distant end date cannot grow the list past 42
// dates. The grid still takes only the first 28 of them.
constexpr std::size_t kMaxWindowDays = 42;

// Null when the habit has no cell on that date. The pointer leads into the map itself, so it must
// not outlive the map or a removal of that cell.
const wb::Cell* find_cell(const wb::CellMap& cells, const std::string& habit, const std::string& date) {
  const auto it = cells.find({habit, date});
  return it == cells.end() ? nullptr : &it->second;
}

// A cell decides even when it lies before the start date. Without one, a start of 2024-03-10 makes
// 2024-03-09 not due and 2024-03-10 a day without data; an empty start date makes no day not due.
CardDay card_day(const wb::Cell* cell, const std::string& date, const std::string& start_date) {
  if (cell) return {cell->progress, day_state_of_cell(*cell)};
  return {std::nullopt, !start_date.empty() && date < start_date ? DayState::NotDue : DayState::NoData};
}

// None after the last day of year 9999, which ends the callers' loops before a year of five digits
// would upset the text comparison of dates.
std::optional<year_month_day> next_day(const year_month_day& d) {
  const year_month_day next{sys_days{d} + days{1}};
  if (!next.ok() || next.year() > std::chrono::year{9999}) return std::nullopt;
  return next;
}

std::vector<std::string> card_dates(const wb::WellbeingControllerState& state, const std::string& today) {
  std::vector<std::string> dates;
  if (state.view == wb::WellbeingView::Today) {
    const auto t = qim::parse_ymd(today);
    if (!t) return dates;
    // Counts back from 27 to 0, so the oldest day comes first and today last: for 2024-03-28 the
    // list begins at 2024-03-01.
    for (int back = int(kCardGridDays) - 1; back >= 0; --back) {
      const year_month_day d{sys_days{*t} - days{back}};
      if (!d.ok() || d.year() < std::chrono::year{1}) continue;
      dates.push_back(qim::format_ymd(d));
    }
    return dates;
  }
  auto d = qim::parse_ymd(state.model.from_date);
  while (d && dates.size() < kMaxWindowDays) {
    std::string text = qim::format_ymd(*d);
    // The end date is exclusive: 2024-03-01 to 2024-03-04 gives three dates. An empty end date
    // gives none, since no text sorts before it.
    if (!(text < state.model.to_date)) break;
    dates.push_back(std::move(text));
    d = next_day(*d);
  }
  return dates;
}

std::uint64_t weekday_of(const std::string& date) {
  const auto d = qim::parse_ymd(date);
  if (!d) return 0;
  // ISO counts Monday as 1 and Sunday as 7, so adding 6 modulo 7 gives 0 for Monday and 6 for
  // Sunday. A date that does not parse has already returned 0, the same as a Monday.
  return (std::chrono::weekday{sys_days{*d}}.iso_encoding() + 6) % 7;  // Monday 0
}

// The line under a quota habit, such as "2 / 3" and the period's name. Other schedule modes give
// an empty text, and habit_card_size counts the line by the same test on the mode.
std::string period_text(const wb::WellbeingControllerState& state, const std::string& habit,
                        const std::optional<wb::Policy>& policy, const std::string& today, languages::Language language) {
  if (!policy || policy->schedule.mode != "quota") return "";
  const std::string& period = policy->schedule.period;
  const std::string word =
      std::string(languages::translate(language, period == "year"    ? texts::wellbeing::this_year
                                                 : period == "month" ? texts::wellbeing::this_month
                                                                     : texts::wellbeing::this_week));
  const wb::Cell* found = nullptr;
  const auto& periods = state.model.periods.get();
  // The first key after {habit, today}; the entry before it is the latest one not past today. That
  // neighbour can belong to another habit, hence the check of the key's first part.
  auto it = periods.upper_bound({habit, today});
  if (it != periods.begin()) {
    --it;
    if (it->first.first == habit) found = &it->second;
  }
  const std::string not_loaded = std::string(languages::translate(language, texts::wellbeing::not_loaded));
  std::string text;
  // A period's end is its last day (as the services send it and the
  // reconciliation reads it), so the count holds through that day too.
  if (!found || !(found->period_start <= today && today <= found->period_end)) {
    text = not_loaded;
  } else {
    // A loaded period with an empty value counts as zero, which differs from a period that is not
    // loaded. A goal that only records has no target to print after the count.
    const std::string value = found->value.empty() ? "0" : found->value;
    text = policy->goal.comparator == "record_only" ? languages::fill_placeholders("{} {}", {value, word})
                                                    : languages::fill_placeholders("{} / {} {}", {value, policy->goal.value, word});
  }
  const bool synced = state.model.catalogue_complete && !state.model.sync_cursor.empty();
  // Until the catalogue is complete and has a sync cursor, the count may still change, so the "not
  // loaded" words go in front of it. The last test keeps those words from appearing twice.
  if (!text.empty() && !synced && text != not_loaded) text = languages::fill_placeholders("{} · {}", {not_loaded, text});
  return text;
}

// Works in two passes because day_bar scales a day against the cells of all the days shown: the
// first collects the cells and their policies, the second makes the bars.
void add_bars(ActivityCardModel& card, const wb::WellbeingControllerState& state, const std::string& habit,
              const std::optional<wb::Policy>& in_force) {
  const auto& cells = state.model.cells.get();
  const std::size_t m = std::min(kCardGridDays, card.dates.size());
  std::vector<const wb::Cell*> shown(m, nullptr);
  std::map<std::string, std::optional<wb::Policy>> policy_cache;
  for (std::size_t i = 0; i < m; ++i) {
    shown[i] = find_cell(cells, habit, card.dates[i]);
    if (!shown[i] || policy_cache.contains(shown[i]->policy_uuid)) continue;
    std::optional<wb::Policy> policy;
    if (const wb::Record* r = wb::find_live_record(state.model.records.get(), "policy", shown[i]->policy_uuid)) {
      if (auto decoded = wb::decode_habit_policy(*r)) policy = std::move(*decoded);
    }
    // An absent or unreadable policy is stored as an empty entry, so it is not looked up again for
    // the next day and at() below finds an entry for each shown cell.
    policy_cache.emplace(shown[i]->policy_uuid, std::move(policy));
  }
  card.bars.reserve(m);
  for (std::size_t i = 0; i < m; ++i) {
    // A day is measured by the policy its cell was recorded under, so a later change of policy
    // does not rescale older days. The policy in force serves days without a cell and cells whose
    // policy cannot be read.
    const wb::Policy* policy = in_force ? &*in_force : nullptr;
    if (shown[i]) {
      const auto& cached = policy_cache.at(shown[i]->policy_uuid);
      if (cached) policy = &*cached;
    }
    card.bars.push_back(day_bar(shown[i], policy, shown));
  }
}

}  // namespace

ActivityCardModel build_habit_cards(const wb::WellbeingControllerState& state, const std::string& habit_uuid,
                                    bool with_history, languages::Language language) {
  ActivityCardModel card;
  const auto& model = state.model;
  std::string start_date, colour2, colour3;
  // Without a live, readable record the title and start date stay empty and the default colour
  // stays; the cells are still shown.
  if (const wb::Record* r = wb::find_live_record(model.records.get(), "habit", habit_uuid)) {
    if (auto habit = wb::decode_habit(*r)) {
      card.title = habit->title;
      card.subtitle = habit->question;
      if (!habit->colour.empty()) card.colour = habit->colour;
      start_date = habit->start_date;
      colour2 = habit->colour2;
      colour3 = habit->colour3;
    }
  }
  card.palette = qim::vantrel_theme::wellbeing::wellbeing_activity_colour(colour2, colour3);
  const auto in_force = policy_in_force(model, habit_uuid);
  // Reuses the policy just found; habit_today is needed only for its fallback to the settings'
  // zone. An empty today leaves the Today view without dates and the card without its year.
  card.today = in_force ? zone_date(model.server_now_ms, in_force->time_zone).value_or("")
                        : habit_today(model, habit_uuid);
  card.dates = card_dates(state, card.today);
  const auto& cells = model.cells.get();
  card.days.reserve(card.dates.size());
  for (const auto& date : card.dates) card.days.push_back(card_day(find_cell(cells, habit_uuid, date), date, start_date));
  card.weekday_offset = card.dates.empty() ? 0 : weekday_of(card.dates.front());
  card.detail_text = period_text(state, habit_uuid, in_force, card.today, language);
  if (with_history) {
    add_bars(card, state, habit_uuid, in_force);
    if (const auto t = qim::parse_ymd(card.today)) {
      card.year_days.reserve(kYearDays);
      // Oldest first, as in the grid: year_days[0] is 364 days back and year_days[364] is today.
      for (int back = int(kYearDays) - 1; back >= 0; --back) {
        const std::string date = qim::format_ymd(year_month_day{sys_days{*t} - days{back}});
        card.year_days.push_back(card_day(find_cell(cells, habit_uuid, date), date, start_date));
      }
    }
  }
  if (!state.error_text.empty() || state.last_load_failure) {
    // A failed load marks the card only when today's cell is missing, so a card that already has
    // today's answer is not disturbed.
    card.load_failed = !find_cell(cells, habit_uuid, card.today);
  }
  card.action_label = std::string(languages::translate(language, texts::wellbeing::answer_today));
  card.weekday_labels.reserve(7);
  for (const languages::TextId day : languages::kShortWeekdayNames)
    card.weekday_labels.push_back(std::string(languages::translate(language, day)));
  const auto year = state.habit_year_view.find(habit_uuid);
  card.year_view = year != state.habit_year_view.end() && year->second;
  card.today_view = state.view == wb::WellbeingView::Today;
  return card;
}

// Must give the same rows as card_grid_rows on the built card, or the row's height and its grid
// disagree. It saves looking up cells and making texts.
CardSize habit_card_size(const wb::WellbeingControllerState& state, const std::string& habit_uuid) {
  CardSize size;
  const auto& model = state.model;
  if (const wb::Record* r = wb::find_live_record(model.records.get(), "habit", habit_uuid)) {
    if (auto habit = wb::decode_habit(*r)) size.text_lines += !habit->question.empty();
  }
  const auto in_force = policy_in_force(model, habit_uuid);
  if (in_force && in_force->schedule.mode == "quota") ++size.text_lines;
  std::size_t count = 0;
  std::uint64_t offset = 0;
  if (state.view == wb::WellbeingView::Today) {
    const std::string today = in_force ? zone_date(model.server_now_ms, in_force->time_zone).value_or("")
                                       : habit_today(model, habit_uuid);
    if (const auto t = qim::parse_ymd(today)) {
      count = kCardGridDays;
      // The grid begins 27 days before today, so that day's weekday sets the offset, not today's.
      offset = weekday_of(qim::format_ymd(year_month_day{sys_days{*t} - days{kCardGridDays - 1}}));
    }
  } else if (const auto from = qim::parse_ymd(model.from_date)) {
    for (auto d = from; d && count < kMaxWindowDays && qim::format_ymd(*d) < model.to_date; d = next_day(*d)) ++count;
    // An empty window has offset 0, as on the built card. A Thursday's 3 would give (3 + 0 + 6) /
    // 7 = 1 row for no days.
    offset = count ? weekday_of(model.from_date) : 0;
  }
  size.grid_rows = static_cast<std::uint32_t>((offset % 7 + std::min(count, kCardGridDays) + 6) / 7);
  return size;
}

std::uint32_t card_grid_rows(const ActivityCardModel& card) {
  const std::size_t shown = std::min(card.days.size(), kCardGridDays);
  // Adding 6 before the division rounds up: offset 2 with 28 days gives 36 / 7 = 5 rows, offset 0
  // gives 4, and a card without days gives 0.
  return static_cast<std::uint32_t>((card.weekday_offset % 7 + shown + 6) / 7);
}

}  // namespace qim_app_shared::pages::wellbeing
