/*
 * Turns each calendar change into a realtime event and durable notifications.
 * push_calendar_changes installs one handler on the calendar, which builds the event text once,
 * asks the access object for the calendar's readers and pushes that text to each of them. Readers
 * other than the author then get a notification whose payload is built for them alone.
 */
#include "testing/local_services/calendar_change_pushes.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <utility>

#include "testing/fake_calendar/fake_random_uuid.h"
#include "testing/fake_calendar/fake_row_columns.h"

namespace tavik::testing {
namespace {

// Rows may be shorter than the column asked for; a missing column reads as empty.
std::string column(const FakeTexts& row, std::size_t i) { return i < row.size() ? row[i] : std::string(); }

// The name `reader` lists `calendar_id` under, empty when not listed.
std::string calendar_name(const FakeCalendarService& calendar, const std::string& reader,
                          const std::string& calendar_id) {
  // The reader's own calendars are searched before the shared ones, so an own listing decides the
  // name if both hold the id.
  for (const auto& rows : {calendar.calendars(reader), calendar.shared_calendars(reader)}) {
    for (const auto& row : rows) {
      if (column(row, calendar_column::id) == calendar_id) return column(row, calendar_column::name);
    }
  }
  return {};
}

}  // namespace

// Two different ids go by the key eventId: at the top level it is the id of this push, inside the
// payload it is the calendar event, which subjectId repeats.
nlohmann::json calendar_change_event(const FakeCalendarChange& change, const std::string& event_id,
                                     const std::string& change_id) {
  nlohmann::json payload = {
      {"calendarId", change.calendar_id},
      {"eventId", change.event_id},
      {"changes", {{{"changeUuid", change_id}, {"calendarId", change.calendar_id}, {"entity", "event"}}}},
      {"syncToken", change.sync_token},
  };
  // Without an origin the key is left out rather than sent empty.
  if (!change.origin_client.empty()) payload["originClientUuid"] = change.origin_client;
  return {
      {"eventId", event_id},   {"apiCode", change.operation}, {"actorUserId", change.actor},
      {"subjectId", change.event_id}, {"payload", std::move(payload)},
  };
}

nlohmann::json calendar_change_notice(const FakeCalendarChange& change, const std::string& calendar_name,
                                      const std::string& actor_name) {
  // Two plain strings in braces become a JSON array, so actor is [user id, name] and not an
  // object.
  nlohmann::json payload = {{"calendarUuid", change.calendar_id},
                            {"eventId", change.event_id},
                            {"actor", {change.actor, actor_name}}};
  if (!calendar_name.empty()) payload["calendarName"] = calendar_name;
  const std::string title = column(change.event, event_column::title);
  if (!title.empty()) payload["title"] = title;
  // The row keeps its instants as decimal UTC milliseconds.
  for (const auto& [key, at] : {std::pair{"startAtMs", event_column::start}, std::pair{"endAtMs", event_column::end}}) {
    const std::string text = column(change.event, at);
    std::int64_t ms = 0;
    // The whole text has to be a number for the key to appear: "1700000000000" is stored as an
    // integer, while "12x" stops at the x and leaves the key out, as an empty column does.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ms);
    if (!text.empty() && error == std::errc() && end == text.data() + text.size()) payload[key] = ms;
  }
  return payload;
}

void push_calendar_changes(FakeCalendarService& calendar, FakeCalendarAccess& access,
                           FakeNotificationService& notifications, AccountName name_of) {
  // The handler holds references to the three services, so they must outlive its last call;
  // name_of is moved in and belongs to the handler.
  calendar.on_change([&calendar, &access, &notifications, name_of = std::move(name_of)](const FakeCalendarChange& change) {
    // Ids unique across restarts of the services: a window that outlives
    // them must not take a new change for one it has seen.
    const std::string text = calendar_change_event(change, fake_random_uuid(), fake_random_uuid()).dump();
    // Read once per change, so that all its notifications carry the same time.
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // Calling an empty std::function throws, so a missing name_of gives an empty name instead.
    const std::string actor_name = name_of ? name_of(change.actor) : std::string();
    for (const auto& reader : access.readers(change.calendar_id)) {
      // Pushed before the check below, since the author's windows need the event as well.
      notifications.push_event_to(reader, text);
      // An import's batch names no event to tell of: its readers only sync.
      if (reader == change.actor || change.event_id.empty()) continue;
      FakeNotification notice;
      notice.event_id = fake_random_uuid();
      notice.api_code = change.operation;
      notice.occurred_at_ms = now;
      // The name is looked up for each reader, in the lists that reader sees.
      notice.payload_json = calendar_change_notice(change, calendar_name(calendar, reader, change.calendar_id), actor_name).dump();
      notice.user = reader;
      notice.actor_user_id = change.actor;
      notifications.add(std::move(notice));
    }
  });
}

}  // namespace tavik::testing
