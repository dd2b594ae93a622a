#pragma once
// Whether the signed-in user may manage a calendar (its group reminders), asked
// of the service rather than the local store so that a permission changed
// elsewhere is seen: the user's own calendars, then those shared with them,
// page by page until the calendar turns up.

#include <cstddef>
#include <string>

#include "base/error.h"
#include "core/horlane/client.h"

namespace qim_app_shared::core::horlane::reminder_definitions {

/// Rows asked for per page.
inline constexpr std::size_t kPermissionPageSize = 200;
/// Pages read per listing at most; a service that keeps promising more rows
/// than it sends is treated as a broken reply, not followed for ever.
inline constexpr std::size_t kPermissionPageLimit = 1000;

/// True for an own calendar or a shared one held as "owner" or "admin"; false
/// for another shared role; an error when the calendar is in neither listing.
qim::Result<bool> calendar_can_manage(const HorlaneClient& client, const std::string& calendar_id);

}  // namespace qim_app_shared::core::horlane::reminder_definitions
