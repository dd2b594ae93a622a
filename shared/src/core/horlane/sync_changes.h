#pragma once
// The incremental sync: what the calendar service changed since a stored
// token, read page by page until it has nothing more.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/horlane/calendar.h"
#include "core/horlane/client.h"

namespace qim_app_shared::core::horlane {

/// What one incremental sync found, page by page, since its start token.
struct SyncOutcome {
  std::string start_token;
  /// The position reached: the last non-blank token received, else the start.
  std::string next_token;
  /// The last non-empty calendar table received; empty unless calendars
  /// changed or a resync was asked for.
  std::vector<Calendar> calendars;
  /// Sorted, unique.
  std::vector<std::string> removed_calendar_ids;
  /// Calendars whose events changed (sorted, unique): the windows held of
  /// them are out of date, however recently they were loaded.
  std::vector<std::string> changed_calendar_ids;
  std::optional<std::pair<std::string, std::string>> working_zone;
  bool server_behind = false;
  bool resync_required = false;
  bool reload_needed = false;
};

/// Pages through the changes since `token` for the calendars `held` (each
/// named as `sync_calendar_descriptors` describes it), and reads the working zone again when it changed. Fails on a
/// failed call, on a token the service sends twice, on "more" without a next
/// token, and after 1000 pages.
qim::Result<SyncOutcome> sync_changes(const HorlaneClient& client, const std::string& token,
                                      const std::vector<Calendar>& held);

}  // namespace qim_app_shared::core::horlane
