#include "languages/calendar_texts.h"

#include "languages/language_locale.h"
#include "languages/translate.h"
#include "languages/translate_count.h"
#include "vantrel_widgets/calendar_localization/locale_dates.h"

namespace qim_app_shared::languages {

namespace {

template <std::size_t N>
void view_names(std::array<std::string_view, N>& out, const std::array<std::string, N>& names) {
  for (std::size_t i = 0; i < N; ++i) out[i] = names[i];
}

}  // namespace

CalendarTextSet calendar_texts_load(Language language) {
  auto dates = [language](std::uint32_t id) { return translate(language, 11, id); };
  CalendarTextSet t;
  t.locale = language_locale(language);
  // The names are the locale's own (kept for the program's life); the table's
  // section 11 holds them too, for readers of the table only.
  const auto& names = qim::vantrel_widgets::calendar_localization::locale_date_names(t.locale);
  view_names(t.month_names, names.standalone_months);
  view_names(t.short_month_names, names.standalone_short_months);
  view_names(t.month_names_in_dates, names.months);
  view_names(t.short_month_names_in_dates, names.short_months);
  view_names(t.weekday_names, names.weekdays);
  view_names(t.short_weekday_names, names.short_weekdays);
  t.am = names.am;
  t.pm = names.pm;
  t.previous_day = dates(57);
  t.next_day = dates(58);
  t.previous_week = dates(59);
  t.next_week = dates(60);
  t.now = dates(61);
  t.unknown_time = dates(62);
  t.no_events = dates(41);
  t.new_label = translate(language, 1, 24);
  t.cancel = translate(language, 1, 2);
  t.more_events = dates(42);
  t.busy = translate(language, 8, 71);
  t.untitled_event = translate(language, 8, 25);
  for (std::uint8_t form = 1; form < t.more_events_forms.size(); ++form) {
    t.more_events_forms[form] = translate_form(language, 11, 42, form);
  }
  return t;
}

}  // namespace qim_app_shared::languages
