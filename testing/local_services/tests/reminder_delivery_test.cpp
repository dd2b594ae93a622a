// Due reminders through the local services: a reminder the editor set comes
// due on the services' timer and reaches the sockets of the person who set
// it, and no one else's, with the envelope and event the application reads;
// each occurrence of a repeating event reminds once; one that came due while
// no window was connected arrives when one connects, and never again once
// acknowledged, the services restarted or not.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <date/date.h>
#include <nlohmann/json.hpp>

#include "testing/fake_calendar/fake_row_columns.h"
#include "testing/local_services/local_services.h"
#include "testing/local_services/reminder_delivery.h"
#include "testing/local_services/tests/envelope_post.h"
#include "testing/local_services/tests/realtime_socket.h"
#include "testing/local_services/tests/two_demo_accounts.h"

namespace tavik::testing {
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;

const char* const kFamily = "5d3c1a52-8e0b-4f6a-9c21-3b7e4d9a0003";
const char* const kWork = "5d3c1a52-8e0b-4f6a-9c21-3b7e4d9a0002";
constexpr std::int64_t kMinute = 60'000, kDay = 86'400'000;
constexpr const char* kDue = "HAPI_HorlaneReminderDue";

std::int64_t wall_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

class ReminderDeliveryTest : public TwoDemoAccounts {
 protected:
  ReminderDeliveryTest() : TwoDemoAccounts("reminder-delivery") {}
  void SetUp() override { start_services(true); }

  // An hour-long event of `user` from `start_ms` (whole seconds, UTC), repeating by `rule` when given.
  FakeTexts create_event(const std::string& user, const std::string& calendar, const std::string& title,
                         std::int64_t start_ms, const std::string& rule = "") {
    const auto local = [](std::int64_t ms) {
      return date::format("%FT%T", date::floor<std::chrono::seconds>(date::sys_time<std::chrono::milliseconds>(
                                       std::chrono::milliseconds(ms))));
    };
    FakeTexts p3(24);
    p3[0] = calendar;
    p3[1] = title;
    p3[4] = std::to_string(start_ms);
    p3[5] = std::to_string(start_ms + 3'600'000);
    p3[6] = "0";
    p3[9] = rule;
    p3[14] = "request-" + std::to_string(++requests);
    p3[15] = rule.empty() ? "default" : "recurrence_master";
    p3[16] = local(start_ms);
    p3[17] = local(start_ms + 3'600'000);
    p3[20] = "UTC";
    const EnvelopeReply made = call(user, "HAPI_CreateEvent", p3);
    EXPECT_EQ(made.envelope.p1, "Success") << made.envelope.to_json();
    return made.envelope.p3;
  }

  // The event's reminders as the editor sets them: personal notifications this long before.
  void set_reminders(const std::string& user, const std::string& event_id, std::vector<std::int64_t> offsets) {
    const FakeTexts row = services->calendar->events().at(event_id);
    FakeRows definitions;
    for (const auto offset : offsets) definitions.push_back({"personal", "notification", std::to_string(offset), "", "", "normal"});
    const EnvelopeReply set = call(user, "HAPI_SetEventReminders",
                                   {event_id, row.at(event_column::version), "request-" + std::to_string(++requests)},
                                   definitions);
    ASSERT_EQ(set.envelope.p1, "Success") << set.envelope.to_json();
  }

  // Runs the reminders' clock to just past `at_ms`; their timer does the rest.
  void run_clock_to(std::int64_t at_ms) { services->reminder_delivery->set_clock_lead(at_ms + 1 - wall_ms()); }

  // The reminder events `socket` receives before the event `marker` that
  // `user` then creates on `calendar`: what came due and was pushed so far.
  std::vector<Json> reminders_before_marker(RealtimeSocket& socket, const std::string& user,
                                            const std::string& calendar) {
    const std::string marker = "Marker " + std::to_string(++requests);
    const std::string marker_id =
        create_event(user, calendar, marker, (wall_ms() / 1000 + 3600) * 1000).at(event_column::id);
    std::vector<Json> out;
    while (auto event = socket.next_event()) {
      if ((*event)["apiCode"] == kDue) out.push_back(*event);
      if ((*event)["apiCode"] == "HAPI_CreateEvent" && (*event)["payload"].value("eventId", "") == marker_id) return out;
    }
    ADD_FAILURE() << "the marker never came";
    return out;
  }

  // The due-reminder notifications `user` has of the event `event_id` (the
  // demo's own reminders may come due as the clock runs on).
  std::vector<FakeNotification> due_notices(const std::string& user, const std::string& event_id) const {
    std::vector<FakeNotification> out;
    for (auto& n : services->notifications->items()) {
      if (n.api_code != kDue || n.user != user) continue;
      if (Json::parse(n.payload_json).value("eventUuid", "") == event_id) out.push_back(std::move(n));
    }
    return out;
  }
  // Waits until `user` has `count` of them: the timer's work is done.
  bool wait_for_due(const std::string& user, const std::string& event_id, std::size_t count) const {
    for (int i = 0; i < 1000 && due_notices(user, event_id).size() < count; ++i) std::this_thread::sleep_for(20ms);
    return due_notices(user, event_id).size() == count;
  }
  static std::vector<Json> of_event(const std::vector<Json>& reminders, const std::string& event_id) {
    std::vector<Json> out;
    for (const auto& r : reminders) {
      if (r["payload"].value("eventUuid", "") == event_id) out.push_back(r);
    }
    return out;
  }

  int requests = 0;
};

TEST_F(ReminderDeliveryTest, AReminderComesDueOnceToTheSocketsOfWhoSetItAndIsListedForThemAlone) {
  ASSERT_EQ(call(dana, "HAPI_BatchApplyCalendarAccess", {kFamily, "share-1"}, {{"grant", "user", robin, "", "reader"}})
                .envelope.p1,
            "Success");
  RealtimeSocket dana_socket(services->notification_url(), dana);
  RealtimeSocket robin_socket(services->notification_url(), robin);
  ASSERT_TRUE(services->notifications->wait_for_opens(2, 20s));

  const std::int64_t start = (services->reminder_delivery->now_ms() / 1000 + 120) * 1000;
  const FakeTexts event = create_event(dana, kFamily, "Dentist", start);
  const std::string id = event.at(event_column::id);
  set_reminders(dana, id, {kMinute});

  // Listed for Dana, with the time it fires; Robin, who sees the calendar, has none.
  const auto listed = [&](const std::string& user) {
    const std::int64_t now = services->reminder_delivery->now_ms();
    return call(user, "HAPI_ListMyEffectiveReminders", {std::to_string(now), std::to_string(now + 400 * kDay), "0", "50"})
        .envelope;
  };
  const auto of_this_event = [&](const FakeEnvelope& list) {
    FakeRows rows;
    for (const auto& r : list.p4) {
      if (r.at(effective_reminder_column::event_id) == id) rows.push_back(r);
    }
    return rows;
  };
  const FakeRows dana_rows = of_this_event(listed(dana));
  ASSERT_EQ(dana_rows.size(), 1u);
  const FakeTexts& row = dana_rows.front();
  EXPECT_EQ(row.at(effective_reminder_column::fire_at), std::to_string(start - kMinute));
  EXPECT_EQ(row.at(effective_reminder_column::occurrence_start), std::to_string(start));
  EXPECT_EQ(row.at(effective_reminder_column::event_id), id);
  EXPECT_EQ(row.at(effective_reminder_column::audience), "personal");
  EXPECT_TRUE(of_this_event(listed(robin)).empty());

  run_clock_to(start - kMinute);
  std::optional<Json> due;
  while ((due = dana_socket.next_event()) && ((*due)["apiCode"] != kDue || (*due)["payload"]["eventUuid"] != id)) {
  }
  ASSERT_TRUE(due) << "no reminder came";
  const Json& payload = (*due)["payload"];
  EXPECT_EQ(payload["recipientUserUuid"], dana);
  EXPECT_EQ(payload["deliveryMethod"], "notification");
  EXPECT_EQ(payload["localScheduleUuid"], row.at(effective_reminder_column::schedule_id));
  EXPECT_EQ(std::to_string(payload["scheduleRevision"].get<std::int64_t>()), row.at(effective_reminder_column::revision));
  EXPECT_EQ(payload["eventUuid"], id);
  EXPECT_EQ(payload["occurrenceUuid"], id);
  EXPECT_EQ(payload["eventTitle"], "Dentist");
  EXPECT_EQ(payload["occurrenceStartAtMs"], start);
  // The notification service keeps it in Dana's list, under the pushed id.
  const auto notices = due_notices(dana, id);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices.front().event_id, (*due)["eventId"]);
  EXPECT_TRUE(due_notices(robin, id).empty());

  // A retitle raises the revision but does not move the reminder: no second one.
  const FakeTexts stored = services->calendar->events().at(id);
  FakeTexts patch(24);
  patch[0] = id;
  patch[1] = kFamily;
  patch[2] = "Dentist (moved room)";
  patch[7] = "0";
  patch[13] = stored.at(event_column::version);
  patch[14] = "request-" + std::to_string(++requests);
  ASSERT_EQ(call(dana, "HAPI_PatchEvent", patch).envelope.p1, "Success");
  EXPECT_TRUE(of_event(reminders_before_marker(dana_socket, dana, kFamily), id).empty());
  EXPECT_TRUE(of_event(reminders_before_marker(robin_socket, dana, kFamily), id).empty()) << "Robin got Dana's reminder";
  EXPECT_EQ(due_notices(dana, id).size(), 1u);
}

TEST_F(ReminderDeliveryTest, EachOccurrenceOfARepeatingEventRemindsOnce) {
  RealtimeSocket socket(services->notification_url(), dana);
  ASSERT_TRUE(services->notifications->wait_for_opens(1, 20s));
  const std::int64_t start = (services->reminder_delivery->now_ms() / 1000 + 120) * 1000;
  const FakeTexts series = create_event(dana, kWork, "Standup", start, "FREQ=DAILY;COUNT=3");
  set_reminders(dana, series.at(event_column::id), {kMinute});

  const std::string id = series.at(event_column::id);
  std::vector<std::string> schedules;
  for (std::int64_t day = 0; day < 3; ++day) {
    SCOPED_TRACE(day);
    run_clock_to(start + day * kDay - kMinute);
    ASSERT_TRUE(wait_for_due(dana, id, day + 1));
    // The notice is listed before it is pushed: the push is waited for
    // itself, and a marker after it shows no second one.
    std::optional<Json> came;
    while ((came = socket.next_event()) && ((*came)["apiCode"] != kDue || (*came)["payload"]["eventUuid"] != id)) {
    }
    ASSERT_TRUE(came) << "no reminder came";
    EXPECT_TRUE(of_event(reminders_before_marker(socket, dana, kWork), id).empty()) << "it came twice";
    EXPECT_EQ((*came)["payload"]["occurrenceStartAtMs"], start + day * kDay);
    EXPECT_EQ((*came)["payload"]["eventUuid"], series.at(event_column::id));
    schedules.push_back((*came)["payload"]["localScheduleUuid"]);
  }
  EXPECT_NE(schedules[0], schedules[1]);
  EXPECT_NE(schedules[1], schedules[2]);
  EXPECT_EQ(due_notices(dana, id).size(), 3u);
}

TEST_F(ReminderDeliveryTest, OneDueWhileNoWindowWasConnectedArrivesOnceWhenOneConnectsAndNeverAfterARestart) {
  const std::int64_t begins = (services->reminder_delivery->now_ms() / 1000 + 120) * 1000;
  const std::string id = create_event(dana, kWork, "Dentist", begins).at(event_column::id);
  set_reminders(dana, id, {kMinute});
  run_clock_to(begins - kMinute);
  ASSERT_TRUE(wait_for_due(dana, id, 1)) << "it did not come due";

  {
    RealtimeSocket socket(services->notification_url(), dana);
    std::optional<Json> came;
    while ((came = socket.next_event()) && (*came)["payload"].value("eventUuid", "") != id) {
    }
    ASSERT_TRUE(came) << "it did not arrive on connecting";
    ASSERT_EQ((*came)["apiCode"], kDue);
    EXPECT_EQ((*came)["payload"]["eventTitle"], "Dentist");
    const std::size_t acks = services->notifications->acks().size();
    socket.acknowledge((*came)["eventId"]);
    ASSERT_TRUE(services->notifications->wait_for_acks(acks + 1, 20s));
    EXPECT_TRUE(of_event(reminders_before_marker(socket, dana, kWork), id).empty()) << "it came twice";
  }

  services.reset();
  start_services(true);
  run_clock_to(begins - kMinute);
  RealtimeSocket socket(services->notification_url(), dana);
  // The marker's push reaches only a socket the services took as opened;
  // nothing else is awaited on this one first.
  ASSERT_TRUE(services->notifications->wait_for_opens(1, 20s));
  EXPECT_TRUE(of_event(reminders_before_marker(socket, dana, kWork), id).empty()) << "it came again after the restart";
  EXPECT_EQ(due_notices(dana, id).size(), 1u) << "the notification was not kept";
}

}  // namespace
}  // namespace tavik::testing
