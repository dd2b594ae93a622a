#include "core/calendar_store/calendar_lists_sync.h"

#include <set>

#include "core/calendar_store/local_dates.h"
#include "core/horlane/calendar.h"
#include "core/horlane/text.h"

namespace qim_app_shared::core::calendar_store {

namespace hl = core::horlane;

void follow_calendar_sync(hl::CalendarLists& lists, const std::vector<std::string>& removed_ids,
                          const std::vector<CalendarRow>& synced) {
  for (const auto& id : removed_ids) {
    auto named = [&](const CalendarRow& row) { return !row.empty() && hl::decode_calendar(row).id == id; };
    std::erase_if(lists.own, named);
    std::erase_if(lists.shared, named);
  }
  if (synced.empty()) return;
  std::set<std::string> own_ids;
  for (const auto& row : lists.own) {
    if (!row.empty()) own_ids.insert(std::string(trim_text(hl::decode_calendar(row).id)));
  }
  std::vector<CalendarRow> own;
  std::vector<CalendarRow> shared;
  std::set<std::string> seen;
  for (const auto& row : synced) {
    const hl::Calendar calendar = hl::decode_calendar(row);
    const std::string id(trim_text(calendar.id));
    if (id.empty() || !seen.insert(id).second) continue;
    const bool mine =
        own_ids.count(id) > 0 || (calendar.kind == "user" && hl::equals_ignore_ascii_case(calendar.owner, lists.account));
    (mine ? own : shared).push_back(row);
  }
  lists.own = std::move(own);
  lists.shared = std::move(shared);
}

void set_synced_calendars(CalendarHandle& store, const std::vector<CalendarRow>& synced) {
  if (synced.empty()) return;
  std::vector<CalendarRow> rows;
  for (const auto& row : synced) rows.push_back(hl::normalize_calendar_row(row));
  store.set_calendar_rows(std::move(rows));
}

}  // namespace qim_app_shared::core::calendar_store
