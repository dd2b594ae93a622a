#include "external_calendars/unreadable_events.h"

#include <algorithm>
#include <cstdint>

namespace qim_app_shared::external_calendars {

qim::Result<void> record_unreadable_events(const ExternalCalendarStore& store, const UnreadableCounts& counts) {
  if (counts.empty()) return {};
  auto db = store.connection();
  bool changed = false;
  const auto written = [&]() -> qim::Result<void> {
    if (auto b = db->exec("BEGIN IMMEDIATE"); !b) return b;
    for (const auto& [id, count] : counts) {
      auto update = db->prepare(
          "UPDATE calendars SET unreadable_events = ?2 WHERE id = ?1 AND unreadable_events <> ?2");
      if (!update) return tl::unexpected(update.error());
      if (auto r = update->bind_text(1, id); !r) return r;
      if (auto r = update->bind_int64(2, static_cast<std::int64_t>(std::min<std::uint64_t>(count, INT64_MAX))); !r) {
        return r;
      }
      if (auto r = update->step(); !r) return tl::unexpected(r.error());
      if (db->changes() > 0) changed = true;
    }
    return db->exec("COMMIT");
  }();
  if (!written) {
    db->rollback_quietly();
    return written;
  }
  if (changed) store.raise_change_generation();
  return {};
}

}  // namespace qim_app_shared::external_calendars
