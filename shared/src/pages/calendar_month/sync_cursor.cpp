#include "pages/calendar_month/sync_cursor.h"

#include "pages/calendar_month/calendar_context.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/local_dates.h"

namespace qim_app_shared::pages::calendar_month {

namespace db = qim::vantrel_widgets::vantrel_calendar_db;

namespace {

bool status_is_current(std::string_view status) {
  const std::string_view s = db::trim_text(status);
  if (s.empty()) return true;
  if (s.size() != 7) return false;
  for (std::size_t i = 0; i < 7; ++i) {
    const char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] - 'A' + 'a') : s[i];
    if (c != "current"[i]) return false;
  }
  return true;
}

}  // namespace

std::string current_sync_token(CalendarContext& context) {
  std::string token = context.sync_cursor->get();
  if (!db::trim_text(token).empty()) return token;
  const db::LoadedWindowInfo* latest = nullptr;
  const auto windows = context.store.loaded_windows();
  for (const auto& w : windows) {
    if (status_is_current(w.status) && (!latest || w.loaded_at >= latest->loaded_at)) latest = &w;
  }
  token = latest ? latest->sync_token : std::string();
  if (db::trim_text(token).empty()) token = "v4:0";
  context.sync_cursor->set(token);
  return token;
}

void month_sync_cursor_store(CalendarContext& context, std::string_view token) {
  if (db::trim_text(token).empty()) return;
  context.sync_cursor->set(std::string(token));
}

}  // namespace qim_app_shared::pages::calendar_month
