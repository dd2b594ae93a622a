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

/// One person's access to a calendar as a listing sends it; a text the row
/// leaves out is empty.
struct AccessGrant {
  /// The person's name and picture, from the fourteen texts that open the
  /// row (1 the name, 3 the picture address, 10 its token).
  std::string display_name;
  std::string picture_url;
  std::string picture_token;
  /// The texts after them: 0 permission, 1 subject kind, 2 subject id,
  /// 4 source ("direct" for a grant to the person).
  std::string permission;
  std::string subject_kind;
  std::string subject_id;
  std::string source;
  bool operator==(const AccessGrant&) const = default;
};

struct CalendarAccessPage {
  std::vector<AccessGrant> entries;
  std::uint64_t total = 0;
  std::uint64_t offset = 0;
  std::uint64_t limit = 0;
};

AccessGrant access_grant_from_row(const horlane::Texts& row);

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
