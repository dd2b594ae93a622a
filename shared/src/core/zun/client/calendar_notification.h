#pragma once
// What a notification of the Calendar tab says happened, read from the code
// the notification service files it under.

#include <optional>
#include <span>
#include <string_view>

namespace qim_app_shared::core::zun::client {

enum class CalendarNotification {
  ReminderDue,
  CalendarCreated,
  CalendarEdited,
  CalendarDeleted,
  EventCreated,
  EventEdited,
  EventDeleted,
  RecurringEventEdited,
  RecurringEventRestored,
  CalendarShared,
  CalendarAccessRemoved,
};

struct CalendarNotificationCode {
  std::string_view code;
  CalendarNotification kind;
};

/// The eleven codes of the Calendar tab, in the order the tab's filter sends them.
std::span<const CalendarNotificationCode> calendar_notification_kinds();
/// The kind filed under exactly `code`; none for any other code.
std::optional<CalendarNotification> calendar_notification(std::string_view code);
/// `code` without the calendar service's operation prefix, for a code with no
/// kind of its own to be shown in words ("HAPI_SyncHorlane" → "SyncHorlane").
std::string_view code_without_service_prefix(std::string_view code);

}  // namespace qim_app_shared::core::zun::client
