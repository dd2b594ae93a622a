/*
 * Keeps a usable token in the context's sync_cursor cell. A lookup that finds the cell blank fills
 * it, so later lookups return at once, and storing refuses blank text, so a received blank token
 * cannot wipe the position.
 */
#include "pages/calendar_month/sync_cursor.h"

#include "base/unicode_space.h"
#include "calendar_time/local_dates.h"
#include "core/calendar_store/calendar_rows.h"
#include "core/horlane/text.h"
#include "pages/calendar_month/calendar_context.h"

namespace qim_app_shared::pages::calendar_month {

namespace db = qim_app_shared::core::calendar_store;

namespace {

// A blank status counts as current, and so does " Current "; "projection_required" does not.
bool status_is_current(std::string_view status) {
  const std::string_view s = qim::trim_unicode_space(status);
  return s.empty() || core::horlane::equals_ignore_ascii_case(s, "current");
}

}  // namespace

std::string current_sync_token(CalendarContext& context) {
  std::string token = context.sync_cursor->get();
  if (!qim::trim_unicode_space(token).empty()) return token;
  const db::LoadedWindowInfo* latest = nullptr;
  const auto windows = context.store.loaded_windows();
  for (const auto& w : windows) {
    // With equal load times the later entry wins. `latest` points into `windows`, which must stay
    // alive until the token is copied.
    if (status_is_current(w.status) && (!latest || w.loaded_at >= latest->loaded_at)) latest = &w;
  }
  token = latest ? latest->sync_token : std::string();
  // Also reached when the newest current window has a blank token; older windows are not tried
  // then.
  if (qim::trim_unicode_space(token).empty()) token = "v4:0";
  context.sync_cursor->set(token);
  return token;
}

void month_sync_cursor_store(CalendarContext& context, std::string_view token) {
  if (qim::trim_unicode_space(token).empty()) return;
  context.sync_cursor->set(std::string(token));
}

}  // namespace qim_app_shared::pages::calendar_month
