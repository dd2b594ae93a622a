#pragma once
// The texts the month view draws: short month names on the first of each
// month, short weekday names in the header, and the labels of the range
// selection's confirm and cancel buttons. Copied in when the view is built.

#include <array>
#include <string>

namespace qim::vantrel_widgets::vantrel_calendar {

struct MonthTexts {
  std::array<std::string, 12> short_month_names{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 7> short_weekday_names{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  std::string confirm_label = "New";
  std::string cancel_label = "Cancel";
};

}  // namespace qim::vantrel_widgets::vantrel_calendar
