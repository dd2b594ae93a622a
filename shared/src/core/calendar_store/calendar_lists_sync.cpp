/*
 * Carries an incremental sync into the account's own and shared lists, and turns calendars into
 * the rows the store works with. Removals are applied before the synced calendars, and an empty
 * synced list replaces nothing. The functions keep no state between calls and change only the
 * lists or store passed in.
 */
#include "core/calendar_store/calendar_lists_sync.h"

#include <algorithm>
#include <set>

#include "base/unicode_space.h"
#include "calendar_time/local_dates.h"
#include "core/calendar_store/calendar_rows.h"
#include "core/horlane/calendar.h"
#include "core/horlane/text.h"

namespace qim_app_shared::core::calendar_store {

namespace hl = core::horlane;

void follow_calendar_sync(hl::CalendarLists& lists, const std::vector<std::string>& removed_ids,
                          const std::vector<hl::Calendar>& synced) {
  for (const auto& id : removed_ids) {
    // A calendar without a single column (an empty row as sent) names none.
    auto named = [&](const hl::Calendar& calendar) { return !hl::calendar_row(calendar).empty() && calendar.id == id; };
    std::erase_if(lists.own, named);
    std::erase_if(lists.shared, named);
  }
  if (synced.empty()) return;
  // Collected after the removals, so an id both removed and listed again has lost its own mark and
  // must pass the kind and owner test below.
  std::set<std::string> own_ids;
  for (const auto& calendar : lists.own) {
    if (!hl::calendar_row(calendar).empty()) own_ids.insert(std::string(qim::trim_unicode_space(calendar.id)));
  }
  std::vector<hl::Calendar> own;
  std::vector<hl::Calendar> shared;
  std::set<std::string> seen;
  for (const auto& calendar : synced) {
    const std::string id(qim::trim_unicode_space(calendar.id));
    // Ids are compared trimmed: " a" after "a" is a duplicate and is skipped, as is a blank id.
    if (id.empty() || !seen.insert(id).second) continue;
    const bool mine =
        own_ids.count(id) > 0 || (calendar.kind == "user" && hl::equals_ignore_ascii_case(calendar.owner, lists.account));
    (mine ? own : shared).push_back(calendar);
  }
  lists.own = std::move(own);
  lists.shared = std::move(shared);
}

std::vector<hl::Calendar> store_calendars(const hl::CalendarLists& lists) {
  std::vector<CalendarRow> rows;
  std::vector<std::string> ids;
  for (const auto& calendar : lists.own) {
    rows.push_back(hl::normalize_calendar_row(hl::calendar_row(calendar)));
    ids.push_back(hl::decode_calendar(rows.back()).id);
  }
  for (const auto& calendar : lists.shared) {
    CalendarRow row = hl::calendar_row(calendar);
    // The ids include shared ones already added: own x with shared x, y, y gives x, y.
    const bool own = !row.empty() && std::find(ids.begin(), ids.end(), calendar.id) != ids.end();
    if (!own) {
      rows.push_back(std::move(row));
      ids.push_back(calendar.id);
    }
  }
  return hl::decode_calendars(rows);
}

void set_synced_calendars(CalendarHandle& store, const std::vector<hl::Calendar>& synced) {
  if (synced.empty()) return;
  std::vector<CalendarRow> rows;
  // Every row is widened here, while store_calendars widens just the own ones.
  for (const auto& calendar : synced) rows.push_back(hl::normalize_calendar_row(hl::calendar_row(calendar)));
  store.set_calendar_rows(std::move(rows));
}

}  // namespace qim_app_shared::core::calendar_store
