#pragma once
// Which zone's wall clock the form's start, end and repeat-until are. A
// repeating event keeps its times in its recurrence frame, and the Time page
// says so beside the frame chooser; every other event keeps them in the
// event's zone. Everything that turns the fields into instants or request
// texts reads them in this one zone, so the two can never disagree.

#include "pages/event_editor/event_form/event_draft.h"

namespace qim_app_shared::pages::event_editor {

/// The form has a recurrence frame: a timed or all-day event that repeats or
/// is a series (a special day's dates belong to no zone).
bool has_recurrence_frame(const EventDraft& draft);
/// The frame zone: the chosen one, or the event's zone when none was chosen.
ZoneId recurrence_frame_zone(const EventDraft& draft);
/// The zone the form's local times are read in.
ZoneId form_time_zone(const EventDraft& draft);

}  // namespace qim_app_shared::pages::event_editor
