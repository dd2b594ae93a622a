/*
 * Removes the cached master row and the occurrences at or after a split point, then raises the
 * change generation. The boundary is checked before the store is touched, so a malformed one
 * deletes nothing.
 */
#include "external_calendars/following_local_events.h"

#include "external_calendars/stored_events.h"

namespace qim_app_shared::external_calendars {

qim::Result<void> delete_following_local_events(const ExternalCalendarStore& store, const std::string& calendar_id,
                                                const std::string& master_id, const nlohmann::json& boundary) {
  std::optional<std::string> text;
  // A timed series carries "dateTime" and an all-day one "date"; the first that holds a string is
  // used.
  for (const char* member : {"dateTime", "date"}) {
    if (boundary.is_object() && boundary.contains(member) && boundary[member].is_string()) {
      text = boundary[member].get<std::string>();
      break;
    }
  }
  if (!text) return qim::fail("Google split boundary is missing");
  auto db = store.connection();
  // julianday turns both sides into instants, so "2024-05-03T10:00:00+02:00" equals
  // "2024-05-03T08:00:00Z", which a text comparison would miss. An occurrence is placed by its
  // original start, so one moved to another day still counts where the series had put it.
  auto removed = run_statement(
      *db,
      "DELETE FROM events WHERE calendar_id=?1 AND (remote_id=?2 OR "
      "(json_extract(source_json, '$.recurringEventId')=?2 AND "
      "julianday(COALESCE(json_extract(source_json, '$.originalStartTime.dateTime'), "
      "json_extract(source_json, '$.originalStartTime.date'))) >= julianday(?3)))",
      {calendar_id, master_id, *text});
  if (!removed) return removed;
  store.raise_change_generation();
  return {};
}

}  // namespace qim_app_shared::external_calendars
