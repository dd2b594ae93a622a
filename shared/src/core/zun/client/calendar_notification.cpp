/*
 * Ties service codes to the kinds of Calendar tab notifications through one table, which serves
 * both the lookup by code and the list of codes handed to callers.
 */
#include "core/zun/client/calendar_notification.h"

namespace qim_app_shared::core::zun::client {

namespace {

constexpr std::string_view kServicePrefix = "HAPI_";

// calendar_notification_codes copies these codes in this order, so a new row also changes what the
// Calendar tab requests and what the System tab excludes.
constexpr CalendarNotificationCode kCodes[] = {
    {"HAPI_HorlaneReminderDue", CalendarNotification::ReminderDue},
    {"HAPI_CreateCalendar", CalendarNotification::CalendarCreated},
    {"HAPI_PatchCalendar", CalendarNotification::CalendarEdited},
    {"HAPI_DeleteCalendar", CalendarNotification::CalendarDeleted},
    {"HAPI_CreateEvent", CalendarNotification::EventCreated},
    {"HAPI_PatchEvent", CalendarNotification::EventEdited},
    {"HAPI_DeleteEvent", CalendarNotification::EventDeleted},
    {"HAPI_CreateRecurrenceException", CalendarNotification::RecurringEventEdited},
    {"HAPI_DeleteRecurrenceException", CalendarNotification::RecurringEventRestored},
    {"HAPI_CalendarAccessGranted", CalendarNotification::CalendarShared},
    {"HAPI_CalendarAccessRevoked", CalendarNotification::CalendarAccessRemoved},
};

}  // namespace

std::span<const CalendarNotificationCode> calendar_notification_kinds() { return kCodes; }

std::optional<CalendarNotification> calendar_notification(std::string_view code) {
  for (const auto& entry : kCodes) {
    if (entry.code == code) return entry.kind;
  }
  return std::nullopt;
}

std::string_view code_without_service_prefix(std::string_view code) {
  // Only a leading prefix goes, and only once: "SAPI_ProfilePicEdit" comes back whole. The result
  // still views the caller's characters.
  if (code.starts_with(kServicePrefix)) code.remove_prefix(kServicePrefix.size());
  return code;
}

}  // namespace qim_app_shared::core::zun::client
