#pragma once
// What one incremental sync found, page by page, since its start token.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qim_app_shared::pages::calendar_month {

using TextRow = std::vector<std::string>;

struct SyncOutcome {
  std::string start_token;
  /// The position reached: the last non-blank token received, else the start.
  std::string next_token;
  /// The last non-empty calendar table received; empty unless calendars
  /// changed or a resync was asked for.
  std::vector<TextRow> calendar_rows;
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

}  // namespace qim_app_shared::pages::calendar_month
