#include "pages/event_detail/date_labels.h"

namespace qim_app_shared::pages::event_detail {

using namespace std::chrono;

namespace {

unsigned monday_index(const Date& date) { return (weekday(sys_days(date)).c_encoding() + 6) % 7; }

}  // namespace

std::string format_day_label(const Date& date, const CalendarTextSet& texts) {
  std::string out(texts.short_weekday_names[monday_index(date)]);
  out += " " + std::to_string(static_cast<unsigned>(date.day())) + " ";
  out += texts.short_month_names_in_dates[static_cast<unsigned>(date.month()) - 1];
  out += " " + std::to_string(static_cast<int>(date.year()));
  return out;
}

std::string format_day_range_label(const Date& first, const Date& last, const CalendarTextSet& texts) {
  if (first == last) return format_day_label(first, texts);
  return format_day_label(first, texts) + " \u2013 " + format_day_label(last, texts);
}

}  // namespace qim_app_shared::pages::event_detail
