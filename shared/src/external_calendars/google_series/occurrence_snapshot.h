#pragma once
// The event an editor of "this and following" works on: the series master
// with the selected occurrence's times and texts, and markers recording what
// the editor saw, so the save can check nothing moved meanwhile.

#include <nlohmann/json.hpp>

#include "base/error.h"
#include "external_calendars/external_event.h"
#include "external_calendars/recurrence_split/recurrence_slot.h"

namespace qim_app_shared::external_calendars::google_series {

using recurrence_split::RecurrenceSlot;

/// The slot of a Google time object: its "date" at midnight, else its
/// "dateTime" as a UTC instant; else "Google recurrence slot is missing".
qim::Result<RecurrenceSlot> recurrence_slot_from_time(const nlohmann::json& time);

/// The master unchanged when `selected` is its first occurrence.
qim::Result<ExternalEvent> snapshot_google_occurrence(ExternalEvent series, const ExternalEvent& selected);

}  // namespace qim_app_shared::external_calendars::google_series
