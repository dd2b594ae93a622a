/*
 * Sorts a pushed event's api code into the kind of work it asks for, by comparing it with fixed
 * lists of names from top to bottom. The first match returns, and a code that matches nothing, the
 * empty one included, ends as Other.
 */
#include "core/kdCore/realtime/pushed_event_kind.h"

#include <algorithm>
#include <initializer_list>

#include "core/kdSockets/text_util.h"

namespace qim_app_shared::core::kd_core {
namespace {

bool any_equal_ignoring_case(const std::string& code, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(),
                     [&](const char* n) { return kd_sockets::equals_ignore_ascii_case(code, n); });
}

}  // namespace

PushedEventKind pushed_event_kind(const std::string& code) {
  if (any_equal_ignoring_case(code, {"HAPI_PatchEvent", "HAPI_CreateEvent", "HAPI_DeleteEvent", "HAPI_PatchCalendar",
                                     "HAPI_CreateCalendar", "HAPI_DeleteCalendar", "HAPI_HorlaneSyncDirty",
                                     "HAPI_CreateRecurrenceException", "HAPI_DeleteRecurrenceException"})) {
    return PushedEventKind::CalendarChange;
  }
  if (any_equal_ignoring_case(code, {"HAPI_CalendarAccessGranted", "HAPI_CalendarAccessRevoked"})) {
    return PushedEventKind::CalendarAccessChange;
  }
  // Compared byte for byte, unlike the codes around it: "hapi_horlanereminderdue" still gives
  // ReminderDue below, but a schedule code in lower case matches nothing and ends as Other. Moving
  // these two into a case-ignoring list would change that.
  if (code == "HAPI_HorlaneReminderScheduleUpserted" || code == "HAPI_HorlaneReminderScheduleCancelled") {
    return PushedEventKind::ReminderScheduleChange;
  }
  if (kd_sockets::equals_ignore_ascii_case(code, "HAPI_HorlaneReminderDue")) return PushedEventKind::ReminderDue;
  if (kd_sockets::equals_ignore_ascii_case(code, "HAPI_WellbeingSyncDirty")) return PushedEventKind::WellbeingSyncDirty;
  if (kd_sockets::equals_ignore_ascii_case(code, "HAPI_Relationships_ProjectionChanged")) {
    return PushedEventKind::RelationshipsChanged;
  }
  return PushedEventKind::Other;
}

}  // namespace qim_app_shared::core::kd_core
