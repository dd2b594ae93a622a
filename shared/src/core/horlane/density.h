#pragma once
// Density windows for the year view: for each calendar asked for, the service
// either sends the calendar's busy-ness over the window as runs of equal days
// ("replace"), confirms that the client's stored density is still valid
// ("reuse"), or says the user may no longer see the calendar ("forbidden").
// Every reply is checked completely before any of it is used.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/horlane/client.h"

namespace qim_app_shared::core::horlane {

/// [calendar id, reuse token ("" when the client holds nothing reusable)].
using DensitySelector = Texts;

inline constexpr std::int64_t kDensityMinSpanDays = 1;
inline constexpr std::int64_t kDensityMaxSpanDays = 1096;
inline constexpr std::size_t kDensityMaxSelectors = 200;

/// Days [start, start + length) of the window each hold `count` events.
struct DensityRun {
  std::uint32_t count = 0;
  std::uint16_t start = 0;
  std::uint16_t length = 0;
  std::uint8_t all_day = 0;  // 1 when the days carry an all-day event
  bool operator==(const DensityRun&) const = default;
};

/// An accepted "replace" answer for one calendar.
struct DensityWindow {
  std::string calendar_id;
  std::string zone_name;
  std::string token;  // begins "d1:"; opaque otherwise
  std::string role;   // "owner", "admin", "writer", "reader" or "freebusy"
  std::vector<DensityRun> runs;  // ascending, not overlapping, inside the window
  std::chrono::year_month_day start;
  std::chrono::year_month_day end;
  bool operator==(const DensityWindow&) const = default;
};

/// One request: a window (end exclusive), the zone the days are counted in,
/// and 1 to 200 calendars.
struct DensityChunk {
  std::chrono::year_month_day start;
  std::chrono::year_month_day end;
  std::string zone_name;
  std::vector<DensitySelector> selectors;
};

struct DensityChunkResult {
  std::vector<DensityWindow> windows;   // one per "replace", in selector order
  std::vector<std::string> forbidden;   // one per "forbidden", in selector order
};

/// "%Y-%m-%d".
std::string format_iso_date(std::chrono::year_month_day date);

/// p3 and p4 of the request.
Texts density_request_fields(const DensityChunk& chunk);
Rows density_request_rows(const DensityChunk& chunk);

/// Refuses selectors the service could not answer unambiguously: none or more
/// than 200, an empty id ("invalid density selectors"), or one id twice
/// ("duplicate density selector").
qim::Result<void> check_density_selectors(const DensityChunk& chunk);
/// Checks the whole reply against the request; the first failure is the error.
qim::Result<DensityChunkResult> check_density_reply(const DensityChunk& chunk, const RObj& reply);

/// Checks the selectors, sends `HAPI_LoadHorlaneDensityWindows` and checks the reply.
qim::Result<DensityChunkResult> horlane_load_density_chunk(const HorlaneClient& client,
                                                           const DensityChunk& chunk);

}  // namespace qim_app_shared::core::horlane
