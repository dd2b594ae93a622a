#pragma once
// Who may use the demo's calendars: the demo's own "Team" calendar is
// shared with two of its contacts (a writer and a reader), and the second
// account's "Team" is shared with the demo. Grants and revokes reach the
// person as pushed access events.
#include <string>
#include "testing/fake_calendar/fake_calendar_access.h"
#include "testing/fake_calendar/fake_relationships.h"
#include "testing/fake_notifications/fake_notification_service.h"
namespace tavik::testing {
/// Adds the demo's own "Team" calendar and the grants of both "Team" calendars.
void seed_demo_calendar_access(FakeCalendarAccess& access, FakeCalendarService& calendar, const std::string& demo_uuid,
                               const std::string& sharer_uuid);
/// Subjects' profiles from the relationships' people.
void use_relationship_profiles(FakeCalendarAccess& access, FakeRelationships& relationships, std::string media_base);
/// Pushes every grant and revoke through `notifications`.
void push_access_changes(FakeCalendarAccess& access, FakeNotificationService& notifications);
}  // namespace tavik::testing
