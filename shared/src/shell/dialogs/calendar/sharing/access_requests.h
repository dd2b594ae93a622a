#pragma once
// The sharing dialog's pages of access entries and the snapshot it opens
// with. Pictures are not fetched here: each card fetches its own, so a
// load never waits on a page of downloads. Blocking: worker threads only.

#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/horlane/client.h"
#include "shell/dialogs/calendar/sharing/access_records.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

inline constexpr std::uint64_t kSharingPageSize = 50;

/// One page of the calendar's direct user access, from `offset`.
core::kd_sockets::ServiceResult<AccessPage> sharing_list_access(const core::horlane::HorlaneClient& client,
                                                                const std::string& calendar_id, std::uint64_t offset);
/// The page's rows as access entries.
AccessPage sharing_access_page(core::calendar_management::CalendarAccessPage page);

/// The first page of accepted contacts, then the first page of access.
core::kd_sockets::ServiceResult<AccessSnapshot> sharing_load_snapshot(const core::horlane::SessionCredentials& session,
                                                                      const std::string& calendar_id);

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
