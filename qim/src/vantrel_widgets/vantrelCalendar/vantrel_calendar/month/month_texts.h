#pragma once
// The texts the month view draws: short month names on the first of each
// month, short weekday names in the header, the count of a day's events left
// out of a full row, and the labels of the range selection's confirm and
// cancel buttons. Copied from the language's calendar
// text set when the view is built; English until then.

#include <array>
#include <string>

#include "calendar_localization/calendar_text_set.h"
#include "calendar_localization/plural_form.h"

namespace qim::vantrel_widgets::vantrel_calendar {

struct MonthTexts {
  std::array<std::string, 12> short_month_names{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> month_names{"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
  std::array<std::string, 7> short_weekday_names{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  std::string confirm_label = "New";
  std::string cancel_label = "Cancel";
  std::string more_events = "+{} more";  // "{}" takes the count
  std::array<std::string, 6> more_events_forms;  // by plural form; an empty one reads more_events
  std::string locale = "en_GB@names=en";

  /// `more_events` in the form the language gives `count`.
  std::string_view more_events_for(std::int64_t count) const {
    const std::string& form = more_events_forms[static_cast<std::size_t>(calendar_localization::plural_form(locale, count))];
    return form.empty() ? std::string_view(more_events) : std::string_view(form);
  }
};

inline MonthTexts month_texts_from(const calendar_localization::CalendarTextSet& set) {
  MonthTexts t;
  for (std::size_t i = 0; i < 12; ++i) t.short_month_names[i] = std::string(set.short_month_names[i]);
  for (std::size_t i = 0; i < 12; ++i) t.month_names[i] = std::string(set.month_names[i]);
  for (std::size_t i = 0; i < 7; ++i) t.short_weekday_names[i] = std::string(set.short_weekday_names[i]);
  t.confirm_label = std::string(set.new_label);
  t.cancel_label = std::string(set.cancel);
  t.more_events = std::string(set.more_events);
  for (std::size_t i = 0; i < t.more_events_forms.size(); ++i) t.more_events_forms[i] = std::string(set.more_events_forms[i]);
  t.locale = std::string(set.locale);
  return t;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
