#pragma once
// The density of the year view as the calendar store keeps it: per calendar a
// window of day cells, and the units of a density request and reply.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calendar_time/local_dates.h"
#include "core/calendar_store/calendar_rows.h"

namespace qim_app_shared::core::calendar_store {


/// One day of one calendar. For "freebusy" calendars `events` is 1 busy, 0 free.
struct DensityDay {
  std::optional<std::uint32_t> all_day_events;  // absent: only "at least one" is known
  std::uint32_t events = 0;
  bool has_all_day = false;
  bool stale = false;  // a local change could not be counted; fetch the day again

  bool operator==(const DensityDay&) const = default;
};

/// A run of equal days as the service sends them.
struct DensityRun {
  std::uint32_t count = 0;
  std::uint16_t start = 0;  // offset in days from the window start
  std::uint16_t length = 0;
  std::uint8_t all_day = 0;

  bool operator==(const DensityRun&) const = default;
};

/// The service's "replace" answer for one calendar and window.
struct DensityWindow {
  std::string calendar_id;
  std::string zone_name;
  std::string token;  // "d1:..."
  std::string role;
  std::vector<DensityRun> runs;
  calendar_time::Date start;
  calendar_time::Date end;  // exclusive

  bool operator==(const DensityWindow&) const = default;
};

struct DensityEntry {
  std::string calendar_id;
  std::string zone_name;
  std::string token;  // "" once the cells no longer equal a service snapshot
  std::string role;
  std::vector<DensityRun> runs;
  calendar_time::Date start;
  calendar_time::Date end;  // exclusive
  std::vector<DensityDay> days;  // one cell per day from start to end

  bool operator==(const DensityEntry&) const = default;
};

/// [calendar id, reuse token]: always two texts when the store builds it.
using DensitySelector = std::vector<std::string>;

/// A run of stale cells: calendar, first stale date, end date (exclusive).
struct DensityRunSpan {
  std::string calendar_id;
  calendar_time::Date start;
  calendar_time::Date end;

  bool operator==(const DensityRunSpan&) const = default;
};

}  // namespace qim_app_shared::core::calendar_store
