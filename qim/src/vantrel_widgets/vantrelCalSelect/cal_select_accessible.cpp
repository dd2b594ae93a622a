// The date selector as assistive technology reads it: a table named by the
// shown month in the user's language, whose cells are the month's days as
// the last paint laid them out, each named by its full date; the ringed day
// is the selected one, so a screen reader follows the keys.

#include <chrono>
#include <string>

#include "calendar_localization/locale_dates.h"
#include "vantrel_widgets/vantrelCalSelect/cal_select_dates.h"
#include "vantrel_widgets/vantrelCalSelect/cal_select_layout.h"
#include "vantrel_widgets/vantrelCalSelect/vantrel_cal_select.h"

namespace qim::vantrel_widgets::vantrel_cal_select {
namespace {

using namespace std::chrono;

constexpr std::string_view kMonthSkeleton = "yMMMM";
constexpr std::string_view kDaySkeleton = "yMMMMEEEEd";

std::string date_text(const calendar_localization::CalendarTextSet& texts, std::string_view skeleton, const Date& d) {
  date_pattern::DateTimeParts parts;
  parts.date = d;
  return calendar_localization::format_in_locale(texts.locale, skeleton, parts);
}

std::int64_t key_of(const Date& d) { return sys_days{d}.time_since_epoch().count(); }

}  // namespace

AccessibleNode VantrelCalSelect::accessible() const {
  AccessibleNode node{.role = AccessibleRole::Table};
  node.name = date_text(texts, kMonthSkeleton, shown_month);
  node.selected_cell_key = key_of(key_day());
  return node;
}

std::vector<AccessibleCell> VantrelCalSelect::accessible_cells() {
  std::vector<AccessibleCell> out;
  if (!m_painted) return out;
  const auto& [local, v] = *m_painted;
  const CalSelectLayout l = cal_select_layout(local, v);
  const unsigned first = weekday_from_monday(shown_month);
  const unsigned length = month_length(shown_month);
  const Date ringed = key_day();
  for (unsigned number = 1; number <= length; ++number) {
    const Date d = shown_month.year() / shown_month.month() / day{number};
    const unsigned index = first + number - 1;
    out.push_back({.role = AccessibleRole::TableCell,
                   .name = date_text(texts, kDaySkeleton, d),
                   .bounds = l.day_cell(static_cast<int>(index / 7), static_cast<int>(index % 7)),
                   .row = index / 7,
                   .column = index % 7,
                   .selected = d == ringed,
                   .key = key_of(d)});
  }
  return out;
}

bool VantrelCalSelect::activate_accessible_cell(std::size_t index) {
  if (!m_painted || index >= month_length(shown_month)) return false;
  pick_date(shown_month.year() / shown_month.month() / day{static_cast<unsigned>(index + 1)});
  return true;
}

}  // namespace qim::vantrel_widgets::vantrel_cal_select
