/*
 * Serves the drawer's list of connected calendars from a cache keyed by store path and change
 * generation, and reads the store again when either differs.
 */
#include "host/external_drawer_calendars.h"

#include "core/kdSockets/screen_error.h"
#include "external_calendars/store.h"

namespace qim_app_shared::host {

namespace ec = external_calendars;

ExternalDrawerList external_drawer_calendars(ec::ExternalStoreSlot& stores, ExternalDrawerCache& cache) {
  auto opened = ec::ExternalCalendarStore::open(stores);
  if (!opened) {
    cache.list.reset();
    return tl::unexpected(core::kd_sockets::screen_error_text(opened.error()));
  }
  // Taken before the list is read: a write landing in between leaves an older number in the cache,
  // so the next pass reads again.
  const std::uint64_t generation = opened->change_generation();
  // The path is compared too, since two accounts' stores may both stand at generation 7.
  if (cache.list && cache.store == opened->path() && cache.generation == generation) return *cache.list;

  auto calendars = opened->list_calendars();
  // Not kept: the next pass tries again.
  if (!calendars) return tl::unexpected(core::kd_sockets::screen_error_text(calendars.error()));
  std::vector<shell::drawers::ExternalCalendarInfo> out;
  out.reserve(calendars->size());
  for (const ec::ExternalCalendar& row : *calendars) {
    out.push_back({.id = row.id,
                   .name = row.name,
                   .account = row.account,
                   .colour = row.color_hex,
                   .device = row.source == ec::ExternalCalendarSource::Device,
                   .writable = row.writable,
                   .unreadable_events = row.unreadable_events});
  }
  cache = {opened->path(), generation, ExternalDrawerList(std::move(out))};
  return *cache.list;
}

}  // namespace qim_app_shared::host
