#include "pages/event_detail/date_labels.h"

namespace qim_app_shared::pages::event_detail {

using namespace std::chrono;

namespace {

unsigned monday_index(const Date& date) { return (weekday(sys_days(date)).c_encoding() + 6) % 7; }

std::string escaped(std::string_view name) {
  std::string out;
  for (char c : name) {
    out.push_back(c);
    if (c == '%') out.push_back('%');
  }
  return out;
}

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

std::string localise_date_format(std::string_view format, std::int64_t utc_ms, std::int32_t offset_seconds,
                                 const CalendarTextSet& texts) {
  const auto local = sys_time<milliseconds>(milliseconds(utc_ms)) + seconds(offset_seconds);
  const Date date{floor<days>(local)};
  const unsigned month_index = static_cast<unsigned>(date.month()) - 1;
  const unsigned day_index = monday_index(date);
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 == format.size()) {
      out.push_back(format[i]);
      continue;
    }
    const char spec = format[++i];
    switch (spec) {
      case 'B': out += escaped(texts.month_names_in_dates[month_index]); break;
      case 'b': out += escaped(texts.short_month_names_in_dates[month_index]); break;
      case 'A': out += escaped(texts.weekday_names[day_index]); break;
      case 'a': out += escaped(texts.short_weekday_names[day_index]); break;
      default:
        out.push_back('%');
        out.push_back(spec);
    }
  }
  return out;
}

}  // namespace qim_app_shared::pages::event_detail
