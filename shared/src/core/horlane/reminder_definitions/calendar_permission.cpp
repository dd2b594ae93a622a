/*
 * Walks two service listings in turn, own calendars before shared ones, and answers from the first
 * row whose id matches, so a calendar present in both counts as the user's own. A running offset
 * is checked against the total each reply states to decide when a listing is exhausted.
 */
#include "core/horlane/reminder_definitions/calendar_permission.h"

#include "core/horlane/row_columns/row_columns.h"
#include "core/horlane/text.h"

namespace qim_app_shared::core::horlane::reminder_definitions {
namespace {

const char* const kInvalidPagination = "Horlane returned invalid calendar pagination.";

}  // namespace

qim::Result<bool> calendar_can_manage(const HorlaneClient& client, const std::string& calendar_id) {
  for (const char* operation : {"HAPI_ListCalendars", "HAPI_ListSharedCalendars"}) {
    const bool shared = std::string_view(operation) == "HAPI_ListSharedCalendars";
    std::uint64_t offset = 0;
    for (std::size_t page = 0;; ++page) {
      if (page == kPermissionPageLimit) return qim::fail(kInvalidPagination);
      auto reply = horlane_call(client, operation,
                                {decimal(offset), decimal(std::uint64_t{kPermissionPageSize})}, {}, {});
      if (!reply) return tl::unexpected(reply.error());
      for (const auto& row : reply->p4) {
        if (row.empty() || row[calendar_column::id] != calendar_id) continue;
        if (!shared) return true;
        // A shared row too short to hold a role counts as no right to manage, not as an error.
        return row.size() > calendar_column::role &&
               (row[calendar_column::role] == "owner" || row[calendar_column::role] == "admin");
      }
      if (reply->p3.empty()) return qim::fail(kInvalidPagination);
      const auto total = read_unsigned(reply->p3[0]);
      if (!total) return qim::fail(kInvalidPagination);
      // Advances by the rows received, not the page size, so short pages skip nothing: 200, 200
      // and 50 rows reach a total of 450. An empty listing with total 0 ends here, before the
      // empty-page check.
      offset += reply->p4.size();
      if (offset >= *total) break;
      if (reply->p4.empty()) return qim::fail("Horlane returned an incomplete calendar page.");
    }
  }
  return qim::fail("This calendar is no longer accessible. Reopen the event after syncing.");
}

}  // namespace qim_app_shared::core::horlane::reminder_definitions
