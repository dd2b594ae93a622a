/*
 * Builds the loads behind the paged reads and folds reflection records into the journal's per-day
 * map. journal_load_for_view makes a first-page query out of the controller's model and view,
 * while next_journal_load walks the pages of the query stored in the journal, one load per call.
 * The journal state carries that walk between calls: dirty or a missing loaded flag restarts it,
 * and seen_cursors stops it from going in circles. Under a search, merge_reflection_records sets
 * dirty, so the next call of next_journal_load begins again at the first page.
 */
#include "core/wellbeing/journal_loads.h"

#include <date/date.h>
#include <date/tz.h>

#include <algorithm>

#include "core/wellbeing/reflection_body.h"
#include "core/wellbeing/wellbeing_settings.h"
#include "core/wellbeing/zone.h"
#include "core/wellbeing/unusable_reply_code.h"

namespace qim_app_shared::core::wellbeing {

load::Windows window_load_from_page(const WindowPageMeta& page) {
  return load::Windows{page.from_date, page.to_date, page.habit_uuids, "", "", ""};
}

load::Windows window_load_for_live_habits(const WindowPageMeta& page, const std::vector<Record>& records) {
  load::Windows w{page.from_date, page.to_date, {}, "", "", ""};
  for (const auto& r : records) {
    if (r.kind == "habit" && !r.deleted) w.habit_uuids.push_back(r.uuid);
  }
  return w;
}

std::optional<load::Reflections> journal_load_for_view(const WellbeingControllerState& state) {
  const auto settings = model_settings(state.model);
  if (!settings) return std::nullopt;
  const date::time_zone* zone = find_policy_zone(settings->time_zone);
  if (!zone) return std::nullopt;
  date::local_days today;
  try {
    // The model's server_now_ms, not the device's clock, decides which day is today, and the zone
    // can move it: 23:30 UTC is already tomorrow two hours further east.
    const date::sys_seconds at{date::floor<std::chrono::seconds>(std::chrono::milliseconds(state.model.server_now_ms))};
    today = date::floor<date::days>(zone->to_local(at));
  } catch (const std::exception&) {
    return std::nullopt;
  }
  date::local_days from = today;
  // The end is exclusive, matching the r.date < to_date test in merge_reflection_records, so one
  // day needs tomorrow as its end.
  date::local_days to = today + date::days(1);
  switch (state.journal_view) {
    case WellbeingView::Today: break;
    case WellbeingView::Week:
      // The seven days up to and including today: a week that started on
      // the account's first weekday would, early in it, hold only days not
      // written yet and leave out yesterday's entry.
      from = today - date::days(6);
      break;
    case WellbeingView::Month: {
      const date::year_month_day ymd{today};
      from = date::local_days(ymd.year() / ymd.month() / 1);
      // Adding a month rolls over the year: in December 2024 the end is 2025-01-01.
      to = date::local_days((ymd.year() / ymd.month() / 1) + date::months(1));
      break;
    }
  }
  return load::Reflections{date::format("%F", from), date::format("%F", to), "", "", 20, false};
}

JournalStep next_journal_load(ReflectionJournalState& journal) {
  if (journal.query.from_date.empty()) return std::monostate{};
  if (journal.dirty || !journal.loaded) {
    // A restart forgets the cursors of the earlier walk; kept, they would make the same pages look
    // like repeats.
    journal.dirty = false;
    journal.has_more = false;
    journal.seen_cursors.clear();
    return journal.query;
  }
  if (journal.has_more && !journal.complete) {
    // Cleared as it is used, so a second call does not ask for the same page again; it must be set
    // anew for the walk to go on.
    journal.has_more = false;
    if (!journal.next_cursor.empty() && journal.seen_cursors.insert(journal.next_cursor).second) {
      load::Reflections next = journal.query;
      next.cursor = journal.next_cursor;
      return next;
    }
    return std::string(kUnusableReplyCode);
  }
  return std::monostate{};
}

bool has_reflection_records(const std::vector<Record>& records) {
  return std::any_of(records.begin(), records.end(), [](const Record& r) { return r.kind == "reflection"; });
}

std::optional<std::string> merge_reflection_records(ReflectionJournalState& journal,
                                                    const std::vector<Record>& records) {
  const auto& q = journal.query;
  for (const auto& r : records) {
    if (r.kind != "reflection") continue;
    if (r.deleted) {
      journal.reflections.erase(r.date);
      continue;
    }
    auto body = read_reflection_body(r.body);
    if (!body || body->uuid != r.uuid || body->date != r.date) return std::string(kUnusableReplyCode);
    bool candidate = true;
    // Whether the text matches the search is not tested here: a day already listed stays, a new
    // one is left out, and the dirty flag has the query run again.
    if (!q.search.empty()) {
      candidate = journal.reflections.contains(r.date);
      journal.dirty = true;
    }
    // Year-first dates compare as text in calendar order: for 2024-03-01 to 2024-04-01, 2024-03-31
    // is kept and 2024-04-01 is erased.
    if (candidate && r.date >= q.from_date && r.date < q.to_date) {
      journal.reflections.insert_or_assign(r.date, ReflectionMarker{body->date, body->complete, r.version, r.revision});
    } else {
      journal.reflections.erase(r.date);
    }
  }
  journal.dates.clear();
  for (const auto& [date, marker] : journal.reflections) journal.dates.push_back(date);
  return std::nullopt;
}

}  // namespace qim_app_shared::core::wellbeing
