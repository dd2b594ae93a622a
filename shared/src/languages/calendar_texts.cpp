/*
 * Gathers the texts a calendar shows in one language. Month, weekday and am/pm names come from the
 * locale's date names, everything else from the translation table.
 */
#include "languages/calendar_texts.h"

#include "calendar_localization/locale_dates.h"
#include "languages/language_locale.h"
#include "languages/translate.h"
#include "languages/translate_count.h"
#include "texts/text_ids.h"

namespace qim_app_shared::languages {

namespace {

template <std::size_t N>
void view_names(std::array<std::string_view, N>& out, const std::array<std::string, N>& names) {
  // Stores views, not copies, so `names` must outlive `out`. The shared `N` lets only arrays of
  // equal length compile.
  for (std::size_t i = 0; i < N; ++i) out[i] = names[i];
}

}  // namespace

CalendarTextSet calendar_texts_load(Language language) {
  auto dates = [language](TextId id) { return translate(language, id); };
  CalendarTextSet t;
  t.locale = language_locale(language);
  // The names are the locale's own (kept for the program's life); the table's
  // section 11 holds them too, for readers of the table only.
  const auto& names = qim::calendar_localization::locale_date_names(t.locale);
  // Months come in two sets because some languages inflect them inside a date: Russian has "март"
  // standing alone but "5 марта" in a date. Swapping the sets would go unnoticed in English.
  view_names(t.month_names, names.standalone_months);
  view_names(t.short_month_names, names.standalone_short_months);
  view_names(t.month_names_in_dates, names.months);
  view_names(t.short_month_names_in_dates, names.short_months);
  view_names(t.weekday_names, names.weekdays);
  view_names(t.short_weekday_names, names.short_weekdays);
  t.am = names.am;
  t.pm = names.pm;
  t.previous_day = dates(texts::calendar::previous_day);
  t.next_day = dates(texts::calendar::next_day);
  t.previous_week = dates(texts::calendar::previous_week);
  t.next_week = dates(texts::calendar::next_week);
  t.now = dates(texts::calendar::now);
  t.unknown_time = dates(texts::calendar::unknown_time);
  t.no_events = dates(texts::calendar::no_events);
  t.new_label = translate(language, texts::common::new_);
  t.cancel = translate(language, texts::common::cancel);
  t.more_events = dates(texts::calendar::more);
  t.busy = translate(language, texts::event::busy);
  t.untitled_event = translate(language, texts::event::untitled_event);
  t.not_sent_event = translate(language, texts::program::not_sent_yet_event);
  // Starts at 1, so entry 0 keeps its default; the text looked up without a form is in
  // `more_events`. With three entries, forms 1 and 2 would be filled.
  for (std::uint8_t form = 1; form < t.more_events_forms.size(); ++form) {
    t.more_events_forms[form] = translate_form(language, texts::calendar::more, form);
  }
  return t;
}

}  // namespace qim_app_shared::languages
