#pragma once
// Keeps the calendar store's busy-day density in step with the year page.
// Once a frame, on the UI thread, whatever page is shown: it picks the
// three-year window the visible years need, takes a finished density load
// into the store when it still fits, and, on the year page only, seeds an
// empty store from the cached calendar lists and starts a new load when one
// is due. A load waits for the loading pause: 30 s after a start, 5 s after
// a failure, 1 s when there was nothing to ask for; a changed request, a
// stale result, stale store cells or something to ask for at last end the
// pause at once.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/locked_cell.h"
#include "host/features/calendar/year_density/year_visible_range.h"
#include "calendar_year_loading/density_load.h"

namespace qim_app_shared::pages::calendar_month {
struct CalendarContext;
}

namespace qim_app_shared::host::year_density {

using Instant = std::chrono::steady_clock::time_point;

inline constexpr std::chrono::seconds kLoadPause{30};
inline constexpr std::chrono::seconds kFailurePause{5};
inline constexpr std::chrono::seconds kIdlePause{1};

struct YearDensityCells {
  /// The years the year view shows.
  std::shared_ptr<YearVisibleRange> visible_years = make_year_visible_range();
  /// The first year of the window last chosen (the window covers three).
  qim::LockedCell<std::optional<std::int32_t>> window;
  /// The earliest instant a new load may start; none: at once.
  qim::LockedCell<std::optional<Instant>> deadline;
  std::shared_ptr<calendar_year_loading::DensitySlot> slot =
      std::make_shared<calendar_year_loading::DensitySlot>();
  /// Raised when the service's answer shows the calendar rows are out of date.
  std::atomic<bool> calendar_refresh{false};
  /// The last due load found nobody signed in or no calendar to ask for; the
  /// page then waits for a change instead of waking for each pause.
  std::atomic<bool> nothing_to_ask{false};

  // The UI thread's own memory between frames.
  std::string key;                     // "start|end|zone" of the window last seen
  std::string fingerprint;             // what a request would ask for, as last seen
  std::string requested_fingerprint;   // what the last started load asked for
  std::optional<std::uint64_t> seen_revision;
};

/// One frame of the phase. `now` is the host's clock. True when the calendar
/// views must redraw.
bool year_density_step(YearDensityCells& cells, pages::calendar_month::CalendarContext& month, bool year_page,
                       Instant now);

/// Whether the year page needs a frame for its density: a finished load or
/// calendar list waits (an empty store is seeded from the list), or a load
/// is due (something to ask for, no change to the store
/// pending, none running, the pause over).
bool year_density_needs_frame(const YearDensityCells& cells, const pages::calendar_month::CalendarContext& month,
                              Instant now);

/// When the next load falls due, for the host's wake-up; none when it
/// waits for something to ask for.
std::optional<Instant> year_density_next_load(const YearDensityCells& cells);

/// The year view's visible-years report: keeps the pair and, when the years
/// leave the kept window, ends the loading pause and wakes the UI.
void year_density_visible_years(YearDensityCells& cells, int first, int last);

/// Forgets the old account's load and window.
void year_density_reset(YearDensityCells& cells);

}  // namespace qim_app_shared::host::year_density
