#pragma once
// Event changes reach every window that shows the calendar: each applied
// mutation is pushed as a realtime event to the sockets of the calendar's
// owner and of everyone it is shared with, the author included (their
// other windows need it; the window that made it knows itself by the
// origin the change carries).
#include <string>

#include <nlohmann/json.hpp>

#include "testing/fake_calendar/fake_calendar_access.h"
#include "testing/fake_calendar/fake_calendar_service.h"
#include "testing/fake_notifications/fake_notification_service.h"

namespace tavik::testing {

/// The pushed event of one change: its operation as the api code, the
/// author, and a payload naming the calendar and event, the client that
/// made it, the change's id and the sync position after it.
nlohmann::json calendar_change_event(const FakeCalendarChange& change, const std::string& event_id,
                                     const std::string& change_id);

/// Pushes every change `calendar` applies to the readers `access` names.
void push_calendar_changes(FakeCalendarService& calendar, FakeCalendarAccess& access,
                           FakeNotificationService& notifications);

}  // namespace tavik::testing
