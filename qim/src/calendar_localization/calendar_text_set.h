#pragma once
// The texts the framework's calendar and date widgets show, for one language.
// The application fills one per language (names from the locale's own data,
// the rest from its text table); the framework only reads it.

#include <array>
#include <cstdint>
#include <string_view>

namespace qim::calendar_localization {

struct CalendarTextSet {
  // Stand-alone forms, for a month named on its own ("март 2024").
  std::array<std::string_view, 12> month_names;
  std::array<std::string_view, 12> short_month_names;
  std::array<std::string_view, 7> weekday_names;  // Monday first
  std::array<std::string_view, 7> short_weekday_names;
  std::string_view am;
  std::string_view pm;
  std::string_view previous_day;
  std::string_view next_day;
  std::string_view previous_week;
  std::string_view next_week;
  std::string_view now;
  std::string_view unknown_time;
  std::string_view no_events;
  std::string_view new_label;
  std::string_view cancel;
  std::string_view more_events;  // "+{} more": the caller fills "{}"
  // Format forms, for a month inside a date ("4 марта").
  std::array<std::string_view, 12> month_names_in_dates;
  std::array<std::string_view, 12> short_month_names_in_dates;
  std::string_view locale = "en_GB@names=en";  // the ICU locale whose date patterns the views use
  // "+{} more" by plural form (indexed by PluralForm); an empty one reads more_events.
  std::array<std::string_view, 6> more_events_forms{};
  // What an event the user may only see as busy reads, and one without a title.
  std::string_view busy = "Busy";
  std::string_view untitled_event = "Untitled event";
  // Around the label of an event whose change is not sent yet; "{event}" stands for the label.
  std::string_view not_sent_event = "Not sent yet: {event}";
};

/// `more_events` in the form the set's language gives `count`.
std::string_view more_events_for(const CalendarTextSet& texts, std::int64_t count);

/// The English texts, used until the owner loads those of the UI language.
inline constexpr CalendarTextSet kEnglishCalendarTexts{
    {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
     "November", "December"},
    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
    {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"},
    {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"},
    "AM",
    "PM",
    "Previous day",
    "Next day",
    "Previous week",
    "Next week",
    "Now",
    "Unknown time",
    "No events",
    "New",
    "Cancel",
    "+{} more",
    {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
     "November", "December"},
    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
    // Dates in British order (day before month) with ICU's English names.
    "en_GB@names=en",
};

}  // namespace qim::calendar_localization
