/*
 * Picks the zone by asking has_recurrence_frame first, so a frame_zone left over on a special day
 * or on an event that does not repeat has no effect.
 */
#include "pages/event_editor/event_form/form_zone.h"

namespace qim_app_shared::pages::event_editor {

namespace rr = core::horlane::rrule_text;
namespace zi = core::horlane::zone_ids;

bool has_recurrence_frame(const EventDraft& d) {
  return !d.special_day && (d.recurring_series || d.frequency != rr::kNever);
}

ZoneId recurrence_frame_zone(const EventDraft& d) { return d.frame_zone != zi::kNoZone ? d.frame_zone : d.event_zone; }

ZoneId form_time_zone(const EventDraft& d) { return has_recurrence_frame(d) ? recurrence_frame_zone(d) : d.event_zone; }

}  // namespace qim_app_shared::pages::event_editor
