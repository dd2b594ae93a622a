#pragma once
// The write of a sync run while some calendars have months marked for a
// fresh fetch: the visible window of every calendar and each marked window
// are replaced, metadata updated and the marks cleared, in one transaction
// refused when the store changed since the run began.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "external_calendars/external_event.h"
#include "external_calendars/refresh_window.h"
#include "external_calendars/store.h"

namespace qim_app_shared::external_calendars {

/// Calendar id and its merged pending windows, in the order read.
using RefreshPlan = std::vector<std::pair<std::string, std::vector<RefreshWindow>>>;

struct RefreshPlanCommit {
  std::vector<ExternalCalendar> calendars;
  RefreshPlan plan;
  Date window_start;
  Date window_end;
  UtcTime start_utc;
  UtcTime end_utc;
  std::vector<ExternalEvent> events;  // visible-window events first
  std::vector<ExternalCalendar> metadata;
  std::uint64_t expected_generation = 0;
};

qim::Result<void> commit_refresh_plan(const ExternalCalendarStore& store, const RefreshPlanCommit& commit);

}  // namespace qim_app_shared::external_calendars
