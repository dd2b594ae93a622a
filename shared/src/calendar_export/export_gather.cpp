/*
 * Collects the export's events from the calendar service and from Google and converts both into
 * ExportItem lists. gather_export_items runs google_part on a second thread and service_part on
 * its own, and each reports its outcome under a shared mutex. The first reported error becomes the
 * result of the whole gathering; otherwise the two lists are returned separately.
 */
#include "calendar_export/export_gather.h"

#include <algorithm>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>

#include "calendar_export/ordered_fan_out.h"
#include "core/horlane/unified_listing.h"
#include "languages/translate.h"
#include "texts/text_ids.h"

namespace qim_app_shared::calendar_export {

namespace {

using core::horlane::Event;

qim::Result<std::vector<ExportItem>> service_part(const GatherInput& input, const std::atomic<bool>& stop) {
  // Without service calendars nothing is requested, whatever the queries hold.
  if (input.service_calendar_ids.empty()) return std::vector<ExportItem>{};
  std::function<qim::Result<std::vector<Event>>(std::size_t, const std::atomic<bool>&)> job =
      [&](std::size_t index, const std::atomic<bool>& cancel) -> qim::Result<std::vector<Event>> {
    return list_query_events(input.client, input.queries[index], [&] {
      // Three things end a listing early: the fan-out's own cancel flag, a failure reported by the
      // Google part, and the caller's callback, which may be empty and so is tested before the
      // call.
      return cancel.load() || stop.load() || (input.cancelled && input.cancelled());
    });
  };
  auto listed = ordered_fan_out<std::vector<Event>>(input.queries.size(), 2, job);
  if (!listed) return tl::unexpected(listed.error());
  std::vector<ExportItem> items;
  for (auto& events : *listed)
    for (auto& event : events) {
      auto item = export_event_to_item(std::move(event), input.options.time_zone);
      // One unreadable event fails the whole part, so an export is never quietly short of a row.
      if (!item) return tl::unexpected(item.error());
      items.push_back(std::move(*item));
    }
  return items;
}

qim::Result<std::vector<ExportItem>> google_part(const GatherInput& input) {
  std::vector<const ExportExternalCalendar*> google_rows;
  bool device = false;
  for (const auto& row : input.external_calendars) (row.kind == 0 ? google_rows.push_back(&row) : void(device = true));
  std::vector<ExportGoogleEvent> events;
  if (!google_rows.empty()) {
    // The source is required only once a Google calendar is chosen; exports without one may leave
    // it null.
    if (!input.google) return qim::fail("Google Calendar access expired; reconnect this account");
    // One token per account, however many of its calendars are exported. The map is complete
    // before the fan-out starts and the jobs only read it, so it needs no lock.
    std::map<std::string, std::string> tokens;
    for (const auto* row : google_rows) {
      if (tokens.count(row->account)) continue;
      auto token = input.google->access_token(row->account);
      if (!token) return tl::unexpected(token.error());
      tokens[row->account] = *token;
    }
    // Asks for one day more on either side. For 10 to 12 March in UTC, with day_after_end on 13
    // March, the request covers 9 March 00:00 to 14 March 00:00, so the returned events can lie
    // outside the chosen dates.
    const std::int64_t start_ms = instant_ms(local_day_start(input.options.start, input.options.time_zone)) - 86'400'000;
    const std::int64_t end_ms = instant_ms(local_day_start(input.day_after_end, input.options.time_zone)) + 86'400'000;
    std::function<qim::Result<std::vector<ExportGoogleEvent>>(std::size_t, const std::atomic<bool>&)> job =
        [&](std::size_t index, const std::atomic<bool>&) {
          const auto* row = google_rows[index];
          return input.google->list_events(tokens.at(row->account), *row, start_ms, end_ms);
        };
    auto fetched = ordered_fan_out<std::vector<ExportGoogleEvent>>(google_rows.size(), 4, job);
    if (!fetched) return tl::unexpected(fetched.error());
    for (auto& list : *fetched)
      for (auto& e : list) events.push_back(std::move(e));
  }
  // Any external calendar of another kind fails the export. The test comes after the Google
  // requests, so a token or listing error is the one reported if both apply.
  if (device)
    return qim::fail(
        std::string(languages::translate(input.options.language, texts::calendar_export::export_device_calendars_on)));
  std::vector<ExportItem> items;
  for (auto& e : events) {
    ExportItem item;
    item.event_id = std::move(e.local_id);
    item.calendar_id = std::move(e.calendar_local_id);
    item.title = std::move(e.title);
    item.location = std::move(e.location);
    // All-day events keep their dates untouched by the time zone and get no instants; the end date
    // is already exclusive. Timed events keep their instants and gain wall-clock times in the
    // export's zone.
    if (e.all_day) {
      item.all_day = true;
      item.local_start = {e.start_date, 0, 0};
      item.local_end = {e.end_date, 0, 0};
    } else {
      const auto start = local_date_time(e.start_ms, input.options.time_zone);
      const auto end = local_date_time(e.end_ms, input.options.time_zone);
      if (!start) return qim::fail("Invalid event start");
      if (!end) return qim::fail("Invalid event end");
      item.instants = ExportInstants{e.start_ms, e.end_ms};
      item.local_start = *start;
      item.local_end = *end;
    }
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace

qim::Result<std::vector<Event>> list_query_events(const core::horlane::HorlaneClient& client, const FetchQuery& query,
                                                   const std::function<bool()>& cancelled) {
  return core::horlane::list_unified_events(client, *query.calendar_ids, query.start_ms, query.end_ms, cancelled);
}

qim::Result<GatheredItems> gather_export_items(const GatherInput& input) {
  // Both parts side by side; the first failure (in time) wins and tells the
  // other to stop between its requests; both are awaited before returning.
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<qim::Error> failure;
  int finished = 0;
  std::atomic<bool> stop{false};
  auto report = [&](const qim::Result<std::vector<ExportItem>>& result) {
    std::lock_guard lock(mutex);
    // Only the first failure is kept. When Google fails and `stop` then cuts the service listing
    // short, the error from that interruption does not replace the real cause.
    if (!result && !failure) {
      failure = result.error();
      stop = true;
    }
    ++finished;
    changed.notify_all();
  };
  // Written by the Google thread and read here only after the wait below, so it needs no lock of
  // its own.
  qim::Result<std::vector<ExportItem>> google_result = std::vector<ExportItem>{};
  auto google = std::async(std::launch::async, [&] {
    google_result = google_part(input);
    report(google_result);
  });
  auto service_result = service_part(input, stop);
  report(service_result);
  // Needed on the failure path too: the thread uses this function's locals by reference, and after
  // it `failure` can be read without the mutex.
  google.wait();
  if (failure) return tl::unexpected(*failure);
  return GatheredItems{std::move(*service_result), std::move(*google_result)};
}

}  // namespace qim_app_shared::calendar_export
