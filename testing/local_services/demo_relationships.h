#pragma once
// The demo account's contacts: three accepted contacts (two with pictures,
// one of them the account that shares its team calendar with the demo and
// can sign in, each of the two findable by the other's e-mail), a
// saved contact with notes and tags, an incoming and an outgoing request, a
// blocked address and a muted user. Every relationship change is pushed to
// the other party as a relationship event.

#include <string>

#include "testing/fake_calendar/fake_relationships.h"
#include "testing/fake_notifications/fake_notification_service.h"

namespace tavik::testing {

/// Writes the demo's relationships; `sharer_uuid` is the account that shares a calendar with it.
void seed_demo_relationships(FakeRelationships& relationships, const std::string& demo_uuid,
                             const std::string& sharer_uuid);

/// The realtime event text for one relationship change.
std::string relationship_event_json(const FakeRelationshipNotice& notice, std::uint64_t sequence);

/// Pushes every relationship change of `relationships` through `notifications`
/// to the party it concerns.
void push_relationship_changes(FakeRelationships& relationships, FakeNotificationService& notifications);

}  // namespace tavik::testing
