/*
 * Seeds who may use the two "Team" calendars and connects the access object to its neighbours. The
 * seed registers each calendar with its owner and adds the grants; use_relationship_profiles lets
 * the access object look people up among the relationships; push_access_changes turns its notices
 * into durable notifications and realtime events. Both installed callbacks keep references to the
 * services passed in, which must therefore outlive them.
 */
#include "testing/local_services/demo_calendar_access.h"


#include <chrono>
#include <utility>

#include <nlohmann/json.hpp>

#include "testing/fake_calendar/fake_random_uuid.h"
#include "testing/fake_calendar/fake_row_columns.h"

namespace tavik::testing {
namespace {

const char* const kOwnTeam = "5d3c1a52-8e0b-4f6a-9c21-3b7e4d9a0005";
// The same id as the shared calendar in the demo seed, so the grant below applies to the calendar
// listed there.
const char* const kSharedTeam = "5d3c1a52-8e0b-4f6a-9c21-3b7e4d9a0004";
// Sam and Kai carry these ids among the seeded relationships too, which is how a profile lookup
// for a grant finds their names.
const char* const kSam = "00000000-0000-4000-8000-00000000c0a1";
const char* const kKai = "00000000-0000-4000-8000-00000000c0a2";

// Builds the row as the owner sees it, hence the role "owner". Columns not set here stay empty
// strings.
FakeTexts team_row(const std::string& id, const std::string& owner, const std::string& owner_name,
                   const std::string& colour) {
  FakeTexts r(23);
  r[calendar_column::id] = id;
  r[calendar_column::kind] = "personal";
  r[calendar_column::owner] = owner;
  r[calendar_column::name] = "Team";
  r[calendar_column::colour] = colour;
  r[calendar_column::primary] = "0";
  r[calendar_column::status] = "active";
  r[calendar_column::role] = "owner";
  r[calendar_column::flag_a] = r[calendar_column::flag_b] = "0";
  r[calendar_column::sharing_flag] = r[calendar_column::sharing_count] = "0";
  r[calendar_column::owner_name] = owner_name;
  return r;
}

}  // namespace

void seed_demo_calendar_access(FakeCalendarAccess& access, FakeCalendarService& calendar, const std::string& demo_uuid,
                               const std::string& sharer_uuid) {
  const FakeTexts own = team_row(kOwnTeam, demo_uuid, "Dana Demo", "#00897B");
  // The same row goes to both services: this one lists the calendar for the demo, the next call
  // ties it to its owner for access.
  calendar.add_calendar(demo_uuid, own);
  access.set_calendar(kOwnTeam, demo_uuid, own);
  access.add_grant(kOwnTeam, {"writer", "user", kSam, "direct"});
  access.add_grant(kOwnTeam, {"reader", "user", kKai, "direct"});
  // Only the access side is told of this calendar here; seed_demo adds it to the lists of both
  // accounts.
  access.set_calendar(kSharedTeam, sharer_uuid, team_row(kSharedTeam, sharer_uuid, "Robin Vale", "#8E24AA"));
  access.add_grant(kSharedTeam, {"reader", "user", demo_uuid, "direct"});
}

void use_relationship_profiles(FakeCalendarAccess& access, FakeRelationships& relationships, std::string media_base) {
  access.set_profiles([&relationships, base = std::move(media_base)](const std::string& subject) {
    FakeTexts profile(14);
    profile[0] = subject;
    // The lookup runs inside edit and fills the profile by reference. For an unknown subject only
    // the id in slot 0 is set, and the other slots stay empty.
    relationships.edit([&](FakeRelationshipsModel& m) {
      if (const auto* person = m.person(subject)) {
        profile[1] = person->name;
        profile[2] = person->handle;
        // Without this check a person with no picture would get the bare media base as a picture
        // address. Sam's path "/media/people/sam.png" is appended to the base, and the token goes
        // with it.
        if (!person->picture_path.empty()) {
          profile[3] = base + person->picture_path;
          profile[10] = person->picture_token;
        }
      }
    });
    return profile;
  });
}

nlohmann::json calendar_shared_notice(const FakeAccessNotice& notice, const std::string& actor_name) {
  // The calendar's name is also the notice's title: what was shared.
  return {{"calendarUuid", notice.calendar_id},
          {"calendarName", notice.calendar_name},
          {"title", notice.calendar_name},
          {"permission", notice.permission},
          {"actor", {notice.actor, actor_name}}};
}

void push_access_changes(FakeCalendarAccess& access, FakeNotificationService& notifications, AccountName name_of) {
  access.on_notice([&notifications, name_of = std::move(name_of)](const FakeAccessNotice& notice) {
    // The durable notice first: the push makes the person's windows list
    // their notifications again.
    if (notice.event == "HAPI_CalendarAccessGranted" && notice.actor != notice.user) {
      // Reached only for a grant made by somebody else; a revoke, or a grant whose actor is the
      // person concerned, is pushed without leaving a notification.
      FakeNotification item;
      item.event_id = fake_random_uuid();
      item.api_code = notice.event;
      item.occurred_at_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
      // An empty name_of must not be called, so the sharer's name is then left empty.
      item.payload_json = calendar_shared_notice(notice, name_of ? name_of(notice.actor) : std::string()).dump();
      item.user = notice.user;
      item.actor_user_id = notice.actor;
      notifications.add(std::move(item));
    }
    // Unique across restarts of the services: a window that outlives them
    // takes an id it has seen for a repeat and drops it.
    nlohmann::json event = {
        {"eventId", fake_random_uuid()},
        {"apiCode", notice.event},
        {"payload",
         {{"calendarId", notice.calendar_id}, {"recipientUserUuid", notice.user}, {"permission", notice.permission}}},
    };
    // Outside the condition, so each notice is pushed, to the person it concerns and not to the
    // actor.
    notifications.push_event_to(notice.user, event.dump());
  });
}

}  // namespace tavik::testing
