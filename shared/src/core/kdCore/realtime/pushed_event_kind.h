#pragma once
// What a pushed event's api code asks of the client, named by kind so the
// features above the services never spell the service's operation names.

#include <cstdint>
#include <string>

namespace qim_app_shared::core::kd_core {

enum class PushedEventKind : std::uint8_t {
  /// An event, a calendar or a recurrence exception changed, or the service asks for a sync.
  CalendarChange,
  /// A calendar was shared with the user or taken back.
  CalendarAccessChange,
  /// A reminder schedule was set or cancelled.
  ReminderScheduleChange,
  /// A reminder is due now.
  ReminderDue,
  /// Wellbeing data changed and should be fetched again.
  WellbeingSyncDirty,
  /// The user's contacts or contact requests changed.
  RelationshipsChanged,
  /// Anything else (the notification list still refreshes for it).
  Other,
};

/// The kind of the event with `api_code`. Case is ignored except for the
/// reminder schedule codes, which the service sends in one spelling only.
PushedEventKind pushed_event_kind(const std::string& api_code);

}  // namespace qim_app_shared::core::kd_core
