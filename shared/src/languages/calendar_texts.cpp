#include "languages/calendar_texts.h"

#include "languages/translate.h"

namespace qim_app_shared::languages {

CalendarTextSet calendar_texts_load(Language language) {
  auto dates = [language](std::uint32_t id) { return translate(language, 11, id); };
  CalendarTextSet t;
  for (std::uint32_t i = 0; i < 12; ++i) t.month_names[i] = dates(1 + i);
  for (std::uint32_t i = 0; i < 12; ++i) t.short_month_names[i] = dates(13 + i);
  for (std::uint32_t i = 0; i < 7; ++i) t.weekday_names[i] = dates(25 + i);
  for (std::uint32_t i = 0; i < 7; ++i) t.short_weekday_names[i] = dates(32 + i);
  t.am = dates(39);
  t.pm = dates(40);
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
  return t;
}

}  // namespace qim_app_shared::languages
