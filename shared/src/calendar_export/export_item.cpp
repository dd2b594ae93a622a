#include "calendar_export/export_item.h"

namespace qim_app_shared::calendar_export {

namespace {

using namespace std::chrono;

constexpr std::int64_t kMsPerDay = 86'400'000;

// The local day an all-day event's boundary belongs to: the nearest local
// midnight. Services keep all-day events at midnight of the zone they were
// made in, often UTC, which in the export's zone falls hours into a day.
Date nearest_local_day(const LocalDateTime& local) {
  return local.seconds >= 43'200 ? Date{sys_days{local.date} + days{1}} : local.date;
}

}  // namespace

std::optional<LocalDateTime> utc_date_time(std::int64_t ms) {
  const std::int64_t day_number = ms >= 0 ? ms / kMsPerDay : -((-(ms + 1)) / kMsPerDay) - 1;
  const std::int64_t in_day = ms - day_number * kMsPerDay;
  if (day_number < -11'000'000 || day_number > 11'000'000) return std::nullopt;  // ±30,000 years
  const Date date{sys_days{days{day_number}}};
  if (!date.ok()) return std::nullopt;
  return LocalDateTime{date, std::int32_t(in_day / 1000), std::uint32_t(in_day % 1000) * 1'000'000u};
}

std::int64_t instant_ms(const LocalDateTime& utc) {
  return std::int64_t(sys_days{utc.date}.time_since_epoch().count()) * kMsPerDay +
         std::int64_t(utc.seconds) * 1000 + utc.nanos / 1'000'000;
}

std::optional<LocalDateTime> local_date_time(std::int64_t ms, Zone zone) {
  auto utc = utc_date_time(ms);
  if (!utc || !zone) return utc;
  const auto info = zone->get_info(sys_seconds{seconds{ms >= 0 ? ms / 1000 : -((-(ms + 1)) / 1000) - 1}});
  const std::int64_t shifted = ms + std::int64_t(info.offset.count()) * 1000;
  auto local = utc_date_time(shifted);
  if (!local) return std::nullopt;
  local->nanos = utc->nanos;
  return local;
}

std::optional<std::int64_t> local_to_instant_ms(const LocalDateTime& local, Zone zone) {
  const std::int64_t wall = instant_ms(local);
  if (!zone) return wall;
  const date::local_seconds at{seconds{wall >= 0 ? wall / 1000 : -((-(wall + 1)) / 1000) - 1}};
  const auto info = zone->get_info(at);
  if (info.result == date::local_info::nonexistent) return std::nullopt;
  return wall - std::int64_t(info.first.offset.count()) * 1000;
}

LocalDateTime local_day_start(const Date& date, Zone zone) {
  const LocalDateTime midnight{date, 0, 0};
  if (!zone) return midnight;
  for (int m = 0; m <= 1440; ++m) {
    const LocalDateTime candidate{Date{sys_days{date} + days{m / 1440}}, (m % 1440) * 60, 0};
    if (const auto ms = local_to_instant_ms(candidate, zone)) {
      if (auto utc = utc_date_time(*ms)) return *utc;
    }
  }
  return midnight;
}

qim::Result<ExportItem> export_event_to_item(core::horlane::Event event, Zone zone) {
  ExportItem item;
  if (event.day_bounds) {
    // Days that do not read are a broken row, not an event on some other day.
    if (!event.first_date || !event.end_date) return qim::fail("Invalid event dates");
    item.local_start = {*event.first_date, 0, 0};
    item.local_end = {*event.end_date, 0, 0};
    item.all_day = true;
  } else {
    // A start that is not a number is a broken row, not an event of 1970.
    const auto start = event.start_ms;
    if (!start) return qim::fail("Invalid event start");
    const std::int64_t end = event.end_ms.value_or(*start);
    const auto local_start = local_date_time(*start, zone);
    if (!local_start) return qim::fail("Invalid event start");
    const auto local_end = local_date_time(end, zone);
    if (!local_end) return qim::fail("Invalid event end");
    item.instants = ExportInstants{*start, end};
    item.local_start = *local_start;
    item.local_end = *local_end;
    item.all_day = event.all_day;
    if (item.all_day) {
      // Whole local days, at least one, as every view of the export shows them.
      const Date first = nearest_local_day(item.local_start);
      const Date last = std::max(nearest_local_day(item.local_end), Date{sys_days{first} + days{1}});
      item.local_start = {first, 0, 0};
      item.local_end = {last, 0, 0};
    }
  }
  item.event_id = std::move(event.id);
  item.calendar_id = std::move(event.calendar_id);
  item.title = std::move(event.title);
  item.location = std::move(event.location);
  return item;
}

}  // namespace qim_app_shared::calendar_export
