#include "vantrel_widgets/vantrelCalSelect/vantrel_cal_select.h"

namespace qim::vantrel_widgets::vantrel_cal_select {

vantrel_calendar_db::Date local_today(const vantrel_calendar_db::CalendarHandle& store) {
  const vantrel_calendar_db::Date today = store.today();
  return today.year() / today.month() / std::chrono::day{1};
}

}  // namespace qim::vantrel_widgets::vantrel_cal_select
