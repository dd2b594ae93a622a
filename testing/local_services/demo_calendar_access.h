#pragma once
// Who may use the demo's calendars: the demo's own "Team" calendar is
// shared with two of its contacts (a writer and a reader), and the second
// account's "Team" is shared with the demo. Grants and revokes reach the
// person as pushed access events.
#include <string>
#include "testing/fake_calendar/fake_calendar_access.h"
#include "testing/fake_calendar/fake_relationships.h"
#include "testing/fake_notifications/fake_notification_service.h"
#include "testing/local_services/calendar_change_pushes.h"
namespace tavik::testing {
/// Adds the demo's own "Team" calendar and the grants of both "Team" calendars.
void seed_demo_calendar_access(FakeCalendarAccess& access, FakeCalendarService& calendar, const std::string& demo_uuid,
                               const std::string& sharer_uuid);
/// Subjects' profiles from the relationships' people.
void use_relationship_profiles(FakeCalendarAccess& access, FakeRelationships& relationships, std::string media_base);
/// The payload of the durable notification a grant leaves its person: the
/// calendar by id and name, the permission, and the sharer as [user id, name].
nlohmann::json calendar_shared_notice(const FakeAccessNotice& notice, const std::string& actor_name);
/// Pushes every grant and revoke through `notifications`; a grant also
/// leaves the person a durable notification naming the calendar and who
/// shared it (`name_of` the sharer's shown name).
void push_access_changes(FakeCalendarAccess& access, FakeNotificationService& notifications, AccountName name_of);
}  // namespace tavik::testing
