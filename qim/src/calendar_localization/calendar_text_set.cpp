/*
 * Picks the overflow label by the plural form of the count in the set's locale, with the general
 * text for a form left empty.
 */
#include "calendar_localization/calendar_text_set.h"

#include "calendar_localization/plural_form.h"

namespace qim::calendar_localization {

std::string_view more_events_for(const CalendarTextSet& texts, std::int64_t count) {
  const std::string_view form = texts.more_events_forms[static_cast<std::size_t>(plural_form(texts.locale, count))];
  return form.empty() ? texts.more_events : form;
}

}  // namespace qim::calendar_localization
