#pragma once
// Ranges of days of one external calendar whose cached events have to be
// fetched again, kept per calendar as compact JSON.

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "external_calendars/date_text.h"

namespace qim_app_shared::external_calendars {

/// The days d with start <= d < end.
struct RefreshWindow {
  Date start;
  Date end;
  bool operator==(const RefreshWindow&) const = default;
};

/// The date's month with two days on either side.
qim::Result<RefreshWindow> month_refresh_window(const Date& date);
/// Sorted by start, overlapping or touching windows joined; fails with
/// "Invalid persisted calendar refresh window" on a window without start < end.
qim::Result<std::vector<RefreshWindow>> merge_refresh_windows(std::vector<RefreshWindow> windows);
/// [{"start":"YYYY-MM-DD","end":"YYYY-MM-DD"},...] with no white space.
std::string refresh_windows_to_json(const std::vector<RefreshWindow>& windows);
/// Reads the stored form strictly (objects with "start" and "end" in any
/// order, or two-date arrays); the windows as written, unsorted.
qim::Result<std::vector<RefreshWindow>> refresh_windows_from_json(std::string_view text);

}  // namespace qim_app_shared::external_calendars
