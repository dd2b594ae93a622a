/*
 * A move to another month turns any date into the first of its month, stores the title and the
 * anchor, then asks for a reload that knows which way to slide. Retitling rewrites only the title,
 * from the anchor already stored.
 */
#include "pages/calendar_month/navigation.h"

#include "core/kdSockets/runtime_services.h"
#include "languages/shown_dates.h"
#include "pages/calendar_month/failure_policy.h"

namespace qim_app_shared::pages::calendar_month {

using namespace std::chrono;

std::string month_title_text(CalendarDate first, languages::Language language) {
  qim::date_pattern::DateTimeParts parts;
  parts.date = first;
  return languages::format_shown(language, "yMMMM", parts);
}

bool calendar_view_set_month(CalendarContext& context, CalendarDate date, languages::Language language) {
  const CalendarDate first = date.year() / date.month() / 1;
  const std::string title = month_title_text(first, language);
  auto stored = context.month_title->get();
  // The shown text is compared, not the month, so the same month in another language counts as a
  // change too.
  const bool title_changed = stored.first != title;
  if (title_changed) {
    context.month_title->set({title, true});
    core::kd_sockets::wake_ui();
  }
  const CalendarDate old = context.anchor_date->get();
  context.anchor_date->set(first);
  // Compared with the anchor read before it was replaced: from 1 May, 10 June gives 1, 20 April
  // gives -1 and 15 May gives 0.
  const std::int8_t direction = sys_days(first) > sys_days(old) ? 1 : sys_days(first) < sys_days(old) ? -1 : 0;
  calendar_view_request_reload(context, direction);
  return title_changed;
}

void calendar_view_retitle(CalendarContext& context, languages::Language language) {
  context.month_title->set({month_title_text(context.anchor_date->get(), language), true});
}

void calendar_page_goto_today(CalendarContext& context, languages::Language language) {
  calendar_view_set_month(context, context.store.today(), language);
}

}  // namespace qim_app_shared::pages::calendar_month
