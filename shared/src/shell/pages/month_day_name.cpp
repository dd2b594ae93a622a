/*
 * Builds a cell's spoken name from its date, the number of its items and their labels, and wraps
 * that as a function for the calendar views.
 */
#include "shell/pages/month_day_name.h"

#include <chrono>

#include "languages/placeholders.h"
#include "languages/shown_dates.h"
#include "languages/translate_count.h"
#include "texts/text_ids.h"

namespace qim_app_shared::shell::pages {

using qim::day_items::DayItem;

std::string month_day_name(languages::Language language, qim::vantrel_widgets::vantrel_calendar::Day day,
                           std::span<const DayItem> items) {
  std::string shown_date =
      languages::format_shown_date(language, languages::kLongDateSkeleton, std::chrono::year_month_day{day});
  // A day without items is named by its date alone, with no count.
  if (items.empty()) return shown_date;
  std::string list;
  for (const DayItem& item : items) {
    if (!list.empty()) list += ", ";
    list += item.label;
  }
  // The count picks the wording here, while both placeholders are still open for the two fills
  // below.
  std::string text = languages::counted_text(language, texts::program::day_cell_events, std::int64_t(items.size()));
  // The date goes in first: a title holding "{date}" is then never filled.
  text = languages::fill_named_placeholder(std::move(text), "{date}", shown_date);
  return languages::fill_named_placeholder(std::move(text), "{events}", list);
}

// The language is captured by value, so a namer keeps the one it was made with.
qim::vantrel_widgets::vantrel_calendar::DayNamer day_namer(languages::Language language) {
  return [language](qim::vantrel_widgets::vantrel_calendar::Day day, std::span<const DayItem> items) {
    return month_day_name(language, day, items);
  };
}

}  // namespace qim_app_shared::shell::pages
