/*
 * Rewrites a date pattern item by item: name fields and the AM/PM marker turn into literal text,
 * and the rest goes to the shared formatter. format_localized works out the month, weekday and
 * half of the day once from the parts, pulls items until none is left, then formats the collected
 * list with the same parts.
 */
#include "calendar_localization/localized_items.h"

#include <cassert>
#include <vector>

namespace qim::calendar_localization {

using date_pattern::Field;
using date_pattern::FieldItem;
using date_pattern::FormatItem;
using date_pattern::Literal;

std::optional<FormatItem> localized_format_item_next(LocalizedItems& items) {
  // Both indices go straight into the name arrays below. The asserts vanish under NDEBUG, so
  // whoever fills LocalizedItems by hand must keep these ranges.
  assert(items.month_index < 12 && "a month index is 0 to 11");
  assert(items.weekday_index < 7 && "a weekday index is 0 to 6");
  std::optional<FormatItem> item = items.items.next();
  if (!item) return item;
  const auto* field = std::get_if<FieldItem>(&*item);
  if (!field) return item;
  const CalendarTextSet& t = items.texts;
  switch (field->field) {
    // Inside a date a month takes its format form.
    case Field::ShortMonthName: return Literal{std::string(t.short_month_names_in_dates[items.month_index])};
    case Field::LongMonthName: return Literal{std::string(t.month_names_in_dates[items.month_index])};
    case Field::ShortWeekdayName: return Literal{std::string(t.short_weekday_names[items.weekday_index])};
    case Field::LongWeekdayName: return Literal{std::string(t.weekday_names[items.weekday_index])};
    case Field::AmPm: return Literal{std::string(items.afternoon ? t.pm : t.am)};
    // Numbers, lower-case day halves and zones read the same in every language.
    case Field::Year:
    case Field::Century:
    case Field::YearOfCentury:
    case Field::Month:
    case Field::Day:
    case Field::DayOfYear:
    case Field::Hour24:
    case Field::Hour12:
    case Field::Minute:
    case Field::Second:
    case Field::Fraction:
    case Field::AmPmLower:
    case Field::WeekdayFromMonday:
    case Field::WeekdayFromSunday:
    case Field::ZoneName:
    case Field::ZoneOffset:
    case Field::ZoneOffsetColon: return item;
  }
  return item;
}

std::string format_localized(const CalendarTextSet& texts, std::string_view pattern,
                             const date_pattern::DateTimeParts& parts) {
  using namespace std::chrono;
  // chrono months start at 1 and iso_encoding runs from Monday = 1 to Sunday = 7, so both drop by
  // one: Sunday 3 March 2024 gives month_index 2 and weekday_index 6. Noon itself already counts
  // as afternoon.
  LocalizedItems items{texts, static_cast<unsigned>(parts.date.month()) - 1,
                       weekday{sys_days{parts.date}}.iso_encoding() - 1, date_pattern::PatternItems(pattern),
                       parts.time_of_day >= hours{12}};
  std::vector<FormatItem> list;
  while (auto item = localized_format_item_next(items)) list.push_back(std::move(*item));
  return date_pattern::format_items(list, parts);
}

}  // namespace qim::calendar_localization
