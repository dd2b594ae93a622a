#pragma once
// Due reminders, delivered as the notification service delivers them: when
// a reminder schedule's time comes (on a timer of the services' own), its
// recipient gets a durable "HAPI_HorlaneReminderDue" notification and the
// event is pushed to the recipient's sockets. A schedule reminds once per
// revision; a new revision at the time already reminded of (an edit that
// did not move the reminder) does not remind again. A pushed reminder no
// socket acknowledged is pushed again when the recipient's next socket
// opens, so one that came due while no window was connected arrives when
// one connects. What was delivered is kept in the services' database.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testing/fake_notifications/fake_notification_service.h"
#include "testing/local_services/local_state_store.h"
#include "testing/local_services/reminder_schedules.h"

namespace tavik::testing {

/// The realtime event of a due reminder: its delivery envelope, the event,
/// its occurrence, title and start, under the notification's id.
nlohmann::json reminder_due_event(const ReminderSchedule& schedule, const std::string& notification_id);

class ReminderDelivery {
 public:
  using Schedules = std::function<std::vector<ReminderSchedule>()>;
  /// Brings back the notifications of reminders delivered before; nothing
  /// is delivered before `start`.
  ReminderDelivery(Schedules schedules, FakeNotificationService& notifications, std::shared_ptr<LocalStateStore> store);
  ~ReminderDelivery();
  ReminderDelivery(const ReminderDelivery&) = delete;
  ReminderDelivery& operator=(const ReminderDelivery&) = delete;

  /// Starts the timer, once the services are rebuilt.
  void start();
  /// The schedules may have changed: works them out again.
  void reschedule();
  /// The reminders' clock runs `lead_ms` ahead of the wall clock (behind
  /// when negative), so a test reaches a reminder's time without waiting for it.
  void set_clock_lead(std::int64_t lead_ms);
  /// The reminders' clock, in milliseconds since 1970.
  std::int64_t now_ms() const;

 private:
  struct Impl;
  std::shared_ptr<Impl> m_impl;
};

}  // namespace tavik::testing
