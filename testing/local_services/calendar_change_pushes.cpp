#include "testing/local_services/calendar_change_pushes.h"

#include "testing/fake_calendar/fake_random_uuid.h"

namespace tavik::testing {

nlohmann::json calendar_change_event(const FakeCalendarChange& change, const std::string& event_id,
                                     const std::string& change_id) {
  nlohmann::json payload = {
      {"calendarId", change.calendar_id},
      {"eventId", change.event_id},
      {"changes", {{{"changeUuid", change_id}, {"calendarId", change.calendar_id}, {"entity", "event"}}}},
      {"syncToken", change.sync_token},
  };
  if (!change.origin_client.empty()) payload["originClientUuid"] = change.origin_client;
  return {
      {"eventId", event_id},   {"apiCode", change.operation}, {"actorUserId", change.actor},
      {"subjectId", change.event_id}, {"payload", std::move(payload)},
  };
}

void push_calendar_changes(FakeCalendarService& calendar, FakeCalendarAccess& access,
                           FakeNotificationService& notifications) {
  calendar.on_change([&access, &notifications](const FakeCalendarChange& change) {
    // Ids unique across restarts of the services: a window that outlives
    // them must not take a new change for one it has seen.
    const std::string text = calendar_change_event(change, fake_random_uuid(), fake_random_uuid()).dump();
    for (const auto& reader : access.readers(change.calendar_id)) notifications.push_event_to(reader, text);
  });
}

}  // namespace tavik::testing
