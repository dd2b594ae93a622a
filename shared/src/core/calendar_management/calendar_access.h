#pragma once
// Who may use a calendar, as the calendar service keeps it: one page of the
// calendar's direct user access, and a batch of grants and revocations sent
// as one change. Blocking: worker threads only.

#include <cstdint>
#include <string>
#include <vector>

#include "core/horlane/client.h"
#include "core/kdSockets/service_error.h"

namespace qim_app_shared::core::calendar_management {

/// One page of access rows as sent: 0 permission, 1 subject kind, 2 subject
/// id, 4 source, after the fourteen texts of the person's profile.
struct CalendarAccessPage {
  horlane::Rows rows;
  std::uint64_t total = 0;
  std::uint64_t offset = 0;
  std::uint64_t limit = 0;
};

/// The page of a list reply; counters fall back to the row count, the
/// requested offset and the requested limit.
CalendarAccessPage calendar_access_parse_page(const horlane::RObj& reply, std::uint64_t offset, std::uint64_t limit);

/// Direct user access to `calendar_id`, `limit` rows from `offset`.
kd_sockets::ServiceResult<CalendarAccessPage> calendar_access_list(const horlane::HorlaneClient& client,
                                                                    const std::string& calendar_id,
                                                                    std::uint64_t offset, std::uint64_t limit);

enum class AccessAction : std::uint8_t { Grant, Revoke };

struct AccessMutation {
  AccessAction action = AccessAction::Grant;
  std::string subject_id;
  /// Grants only; sent as it stands.
  std::string permission;
};

/// One batch row: action, "user", subject id, an empty text, then the
/// permission only when it is not blank.
horlane::Texts access_mutation_row(const AccessMutation& mutation);

/// Sends `changes` as one batch under the new request id `change_id`.
kd_sockets::ServiceResult<void> calendar_access_apply(const horlane::HorlaneClient& client, const std::string& calendar_id,
                                                      const std::string& change_id,
                                                      const std::vector<AccessMutation>& changes);

}  // namespace qim_app_shared::core::calendar_management
