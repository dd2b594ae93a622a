#pragma once
// The calendar service's two sharing operations and the snapshot the dialog
// opens with. Pictures are not fetched here: each card fetches its own, so a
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
qim::Result<AccessPage> sharing_list_access(const core::horlane::HorlaneClient& client,
                                            const std::string& calendar_id, std::uint64_t offset);
/// The decoded page of a list reply; counters fall back to the entry count,
/// the requested offset and the requested limit.
AccessPage sharing_parse_access_page(const core::horlane::RObj& reply, std::uint64_t offset, std::uint64_t limit);

/// The first page of accepted contacts, then the first page of access.
qim::Result<AccessSnapshot> sharing_load_snapshot(const core::horlane::SessionCredentials& session,
                                                  const std::string& calendar_id);

/// Sends `changes` as one batch under the new request id `change_id`.
qim::Result<void> sharing_apply_batch(const core::horlane::HorlaneClient& client, const std::string& calendar_id,
                                      const std::string& change_id, const std::vector<AccessMutation>& changes);

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
