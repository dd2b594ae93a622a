#include "pages/calendar_month/saved_copy.h"

#include "core/calendar_copy/copy_capture.h"
#include "core/calendar_store/local_dates.h"
#include "core/kdSockets/runtime_services.h"
#include "languages/shown_dates.h"

namespace qim_app_shared::pages::calendar_month {

void show_saved_copy(CalendarContext& context, const std::string& account) {
  if (account.empty() || context.copy_account->get() == account) return;
  context.copy_account->set(account);
  core::kd_sockets::spawn_task([store = context.store, shown = context.copy_shown_since, owner = context.copy_account,
                                account]() mutable {
    namespace copy = core::calendar_copy;
    auto path = copy::calendar_copy_path(account);
    if (!path) return;
    auto read = copy::load_calendar_copy(*path);
    if (!read || !*read) return;
    // The account may have changed while the file was read.
    if (owner->get() != account) return;
    if (!copy::show_calendar_copy(store, **read)) return;
    shown->set(UtcTime(std::chrono::milliseconds((*read)->saved_at_ms)));
    core::kd_sockets::wake_ui();
  });
}

std::optional<UtcTime> saved_copy_shown_since(const CalendarContext& context) {
  return context.copy_shown_since->get();
}

std::string saved_copy_time_text(const CalendarContext& context, languages::Language language) {
  auto since = saved_copy_shown_since(context);
  if (!since) since = context.served_at->get();
  if (!since) return {};
  return updated_time_text(context, *since, language);
}

std::string updated_time_text(const CalendarContext& context, UtcTime since, languages::Language language) {
  namespace db = qim_app_shared::core::calendar_store;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since.time_since_epoch()).count();
  const auto zone = context.store.time_zone();
  const auto date = db::local_date_in_zone(zone, ms);
  const auto seconds = db::local_seconds_of_day(zone, ms);
  if (!date || !seconds) return {};
  qim::date_pattern::DateTimeParts parts;
  parts.date = *date;
  parts.time_of_day = std::chrono::seconds(*seconds);
  // The reminders' skeleton: the language's date with the one 24-hour clock
  // the program's times keep.
  return languages::format_shown(language, "yMMMdHHmm", parts);
}

}  // namespace qim_app_shared::pages::calendar_month
