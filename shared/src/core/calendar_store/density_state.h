#pragma once
// The density of the year view inside the calendar store: expanding service
// windows into day cells, the selectors and fingerprint of a new request,
// coverage and stale runs, and applying a load result.

#include <span>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/calendar_store/calendar_handle.h"
#include "core/calendar_store/density_types.h"

namespace qim_app_shared::core::calendar_store {


/// Longest window the service and the store accept, in days.
inline constexpr int kMaxDensitySpanDays = 1096;

/// The day cells of one window; fails on a bad span, an unknown zone or a
/// run that is out of order, out of bounds or not allowed for the role.
qim::Result<std::vector<DensityDay>> expand_density_window(const DensityWindow& window);

/// "start|end|zone": the beginning of a fingerprint, before the selectors.
std::string density_fingerprint_start(const calendar_time::Date& start, const calendar_time::Date& end, std::string_view zone_name);

/// Selectors for `calendars` (sorted by id by the caller), appending
/// "|id:role" to `fingerprint` for each selected calendar.
std::vector<DensitySelector> density_selectors(const CalendarHandle& store,
                                               const std::vector<CalendarRow>& calendars,
                                               std::string& fingerprint,
                                               std::string_view zone_name, const calendar_time::Date& start,
                                               const calendar_time::Date& end);
/// The same for every calendar the store holds, taken in the order of their ids.
std::vector<DensitySelector> store_density_selectors(const CalendarHandle& store, std::string& fingerprint,
                                                     std::string_view zone_name, const calendar_time::Date& start,
                                                     const calendar_time::Date& end);
bool density_covers_window(const CalendarHandle& store, std::span<const DensitySelector> selectors,
                           std::string_view zone_name, const calendar_time::Date& start, const calendar_time::Date& end);
std::vector<DensityRunSpan> density_stale_runs(const CalendarHandle& store);

/// Applies a load result to a state the caller holds locked, after it checked
/// the fingerprint, the revision and that no mutation is pending.
void apply_density_result(StoreState& state, std::vector<DensityWindow> windows,
                          const std::vector<std::string>& forbidden);

}  // namespace qim_app_shared::core::calendar_store
