/*
 * Fetches calendar rows and the working time zone from the service, widens the rows to a common
 * shape and decodes them into calendars. Paged listings go through one pager loop, and the
 * functions above it only choose the operation and the normalizer. The background load runs
 * start_calendar_list_load, then calendar_list_task on a worker, then load_calendar_lists, and
 * hands its outcome to the shared slot under the generation that start returned. Errors are passed
 * up unchanged until the task reduces them to their message.
 */
#include "core/horlane/listing.h"

#include <future>

#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::core::horlane {

qim::Result<std::vector<CalendarRow>> horlane_paged_list(const HorlaneClient& client,
                                                         std::string_view operation) {
  CalendarPager pager;
  // The pager decides both the next request and when to stop, so each reply must be accepted
  // before the next request_fields call. One failed page discards the pages already gathered.
  while (!pager.done()) {
    auto reply = horlane_call(client, operation, pager.request_fields(), {}, {});
    if (!reply) return tl::unexpected(reply.error());
    if (auto page = pager.accept_page(reply->p3, std::move(reply->p4)); !page) {
      return tl::unexpected(page.error());
    }
  }
  return std::move(pager).finish();
}

qim::Result<std::vector<CalendarRow>> horlane_list_calendars(const HorlaneClient& client) {
  auto rows = horlane_paged_list(client, "HAPI_ListCalendars");
  if (!rows) return rows;
  for (auto& row : *rows) row = normalize_calendar_row(row);
  return rows;
}

qim::Result<std::vector<CalendarRow>> horlane_list_shared_calendars(const HorlaneClient& client,
                                                                    std::uint64_t offset,
                                                                    std::uint64_t limit) {
  auto reply =
      horlane_call(client, "HAPI_ListSharedCalendars", {decimal(offset), decimal(limit)}, {}, {});
  if (!reply) return tl::unexpected(reply.error());
  std::vector<CalendarRow> rows;
  rows.reserve(reply->p4.size());
  // Unlike the paged path, this keeps one output row for each row received, in the order of the
  // reply.
  for (const auto& row : reply->p4) rows.push_back(normalize_shared_calendar_row(row));
  return rows;
}

qim::Result<std::vector<CalendarRow>> horlane_list_all_shared_calendars(const HorlaneClient& client) {
  auto rows = horlane_paged_list(client, "HAPI_ListSharedCalendars");
  if (!rows) return rows;
  for (auto& row : *rows) row = normalize_shared_calendar_row(row);
  return rows;
}

qim::Result<std::vector<Calendar>> list_own_calendars(const HorlaneClient& client) {
  auto rows = horlane_list_calendars(client);
  if (!rows) return tl::unexpected(rows.error());
  return decode_calendars(*rows);
}

qim::Result<std::vector<Calendar>> list_all_shared_calendars(const HorlaneClient& client) {
  auto rows = horlane_list_all_shared_calendars(client);
  if (!rows) return tl::unexpected(rows.error());
  return decode_calendars(*rows);
}

qim::Result<std::optional<Calendar>> find_own_calendar(const HorlaneClient& client, std::string_view id) {
  auto rows = horlane_list_calendars(client);
  if (!rows) return tl::unexpected(rows.error());
  std::optional<Calendar> found;
  // There is no early exit, so when an id is listed twice the later row replaces the earlier one.
  for (const auto& row : *rows) {
    if (row.empty()) continue;
    Calendar calendar = decode_calendar(row);
    if (calendar.id == id) found = std::move(calendar);
  }
  return found;
}

qim::Result<WorkingZonePair> horlane_get_working_time_zone(const HorlaneClient& client) {
  auto reply = horlane_call(client, "HAPI_GetWorkingTimeZone", {}, {}, {});
  if (!reply) return tl::unexpected(reply.error());
  return WorkingZonePair{text_at(reply->p3, 0), text_at(reply->p3, 1)};
}

qim::Result<CalendarLists> load_calendar_lists(const HorlaneClient& client, std::string account) {
  // Both workers borrow `client` by reference, so this function must not return before they end.
  // The get calls below wait for them, and the destructor of a future from std::async would wait
  // too if something threw first. This asks for a single page of up to 200 from offset 0, not for
  // every page.
  auto shared = std::async(std::launch::async,
                           [&client] { return horlane_list_shared_calendars(client, 0, 200); });
  auto zone = std::async(std::launch::async, [&client] { return horlane_get_working_time_zone(client); });
  // The own listing runs on the calling thread while the other two are in flight, so the wait is
  // about that of the slowest call, not the sum of the three.
  auto own = horlane_list_calendars(client);
  auto shared_rows = shared.get();
  auto zone_pair = zone.get();
  if (!own) return tl::unexpected(own.error());
  if (!shared_rows) return tl::unexpected(shared_rows.error());
  CalendarLists lists;
  lists.account = std::move(account);
  if (zone_pair) lists.working_zone = std::move(*zone_pair);
  lists.own = decode_calendars(*own);
  lists.shared = decode_calendars(*shared_rows);
  return lists;
}

void calendar_list_task(std::shared_ptr<CalendarListSlot> slot, std::uint64_t generation,
                        CalendarListRequest request) {
  const HorlaneClient client = horlane_client(std::move(request.credentials));
  auto lists = load_calendar_lists(client, std::move(request.account));
  if (!lists) {
    slot->finish(generation, tl::unexpected(lists.error().message));
    return;
  }
  slot->finish(generation, std::move(*lists));
}

qim::Result<void> start_calendar_list_load(std::shared_ptr<CalendarListSlot> slot,
                                           CalendarListRequest request) {
  // The slot is claimed before anything is spawned, so a refused start leaves no worker behind.
  // The generation travels with the task so that its finish can be matched to this start.
  auto generation = slot->start("Loading session calendars...");
  if (!generation) return tl::unexpected(generation.error());
  // The captured shared_ptr keeps the slot alive until the worker is done, even if the page drops
  // its own. The lambda is mutable because it moves its captures on. Success here means only that
  // the load began; a listing error arrives through the slot.
  kd_sockets::spawn_task([slot, g = *generation, request = std::move(request)]() mutable {
    calendar_list_task(std::move(slot), g, std::move(request));
  });
  return {};
}

}  // namespace qim_app_shared::core::horlane
