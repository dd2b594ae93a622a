#pragma once
// Event changes reach every window that shows the calendar: each applied
// mutation is pushed as a realtime event to the sockets of the calendar's
// owner and of everyone it is shared with, the author included (their
// other windows need it; the window that made it knows itself by the
// origin the change carries). Everyone but the author also gets a durable
// notification naming the event, its time, its calendar and the author;
// an import's batch, which names no event, leaves none.
#include <functional>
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

/// The payload of the durable notification a change leaves `reader`: the
/// calendar as `reader` lists it (`calendar_name`, may be empty), the event's
/// title, start and end, and the author as [user id, name].
nlohmann::json calendar_change_notice(const FakeCalendarChange& change, const std::string& calendar_name,
                                      const std::string& actor_name);

/// The name an account is shown by; empty when unknown.
using AccountName = std::function<std::string(const std::string& user)>;

/// Pushes every change `calendar` applies to the readers `access` names,
/// and leaves each reader but its author a durable notification.
void push_calendar_changes(FakeCalendarService& calendar, FakeCalendarAccess& access,
                           FakeNotificationService& notifications, AccountName name_of);

}  // namespace tavik::testing
