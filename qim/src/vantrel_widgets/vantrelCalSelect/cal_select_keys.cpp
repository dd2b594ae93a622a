// The date selector from the keyboard: a ring in the theme's text colour
// marks the day the keys are on while the selector has the focus, the
// arrows and page keys walk it over the days, bringing its month into view,
// and Enter or Space picks it as a tap on it would.

#include <algorithm>
#include <chrono>

#include "vantrel_icon/linear_colour.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/vantrelCalSelect/cal_select_dates.h"
#include "vantrel_widgets/vantrelCalSelect/cal_select_layout.h"
#include "vantrel_widgets/vantrelCalSelect/vantrel_cal_select.h"

namespace qim::vantrel_widgets::vantrel_cal_select {
namespace {

using namespace std::chrono;

constexpr int kFirstYear = -32767, kLastYear = 32767;

bool same_month(const Date& a, const Date& b) { return a.year() == b.year() && a.month() == b.month(); }

/// The same day of the month `months` away, the month's last day where it is shorter.
Date months_on(const Date& from, int months) {
  const year_month target = year_month{from.year(), from.month()} + std::chrono::months{months};
  const day last = year_month_day_last{target.year(), month_day_last{target.month()}}.day();
  return target / std::min(from.day(), last);
}

}  // namespace

MaybeDate keyed_day(const Date& from, KeyAction action) {
  const sys_days at{from};
  Date to;
  switch (action) {
    case KeyAction::Left: to = Date{at - days{1}}; break;
    case KeyAction::Right: to = Date{at + days{1}}; break;
    case KeyAction::Up: to = Date{at - days{7}}; break;
    case KeyAction::Down: to = Date{at + days{7}}; break;
    case KeyAction::PageUp: to = months_on(from, -1); break;
    case KeyAction::PageDown: to = months_on(from, 1); break;
    case KeyAction::Home: to = Date{at - days{weekday_from_monday(from)}}; break;
    case KeyAction::End: to = Date{at + days{6 - weekday_from_monday(from)}}; break;
    default: return std::nullopt;
  }
  const int y = static_cast<int>(to.year());
  if (!to.ok() || y < kFirstYear || y > kLastYear) return std::nullopt;
  return to;
}

Date VantrelCalSelect::key_day() const {
  if (m_key_day && same_month(*m_key_day, shown_month)) return *m_key_day;
  if (same_month(selected_date, shown_month)) return selected_date;
  return first_of_month(shown_month);
}

bool VantrelCalSelect::set_focused(bool focused) { return std::exchange(m_focused, focused) != focused; }

bool VantrelCalSelect::key_action(KeyAction action) {
  if (!m_focused) return false;
  if (action == KeyAction::Enter || action == KeyAction::Space) {
    pick_date(key_day());
    return true;
  }
  // Any day will do to tell the ring's keys from the rest.
  if (!keyed_day(2000y / January / 15d, action)) return false;
  // At the ends of the date type's years the key stays with the selector.
  if (const MaybeDate to = keyed_day(key_day(), action)) {
    m_key_day = *to;
    shown_month = first_of_month(*to);
  }
  return true;
}

void VantrelCalSelect::paint_key_ring(DisplayList& out, const LayoutContext& v, const CalSelectLayout& l) const {
  if (!m_focused) return;
  const Date d = key_day();
  const int index = static_cast<int>(weekday_from_monday(shown_month) + static_cast<unsigned>(d.day()) - 1);
  const Rect cell = l.day_cell(index / 7, index % 7);
  const Rect ring{cell.x, cell.y, std::max(cell.width - v.px_to_units_x(2.0f), 0.0f),
                  std::max(cell.height - v.px_to_units_y(2.0f), 0.0f)};
  const vantrel_theme::Theme t = vantrel_theme::theme();
  paint_surface_border(out, ring, v,
                       WidgetDecoration::uniform(vantrel_icon::colour_unpack_linear(t.text_colour), 2.0f,
                                                 std::max(t.corner_radius - 1.0f, 0.0f)));
}

}  // namespace qim::vantrel_widgets::vantrel_cal_select
