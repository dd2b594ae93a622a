/*
 * Writes one control's new value into the draft, together with the fields that must follow it. The
 * repeat handlers also set repeat_edited, which marks the stored rule as no longer untouched. The
 * functions take no lock themselves, so a shared draft has to be passed in from inside
 * DraftCell::edit.
 */
#include "pages/event_editor/event_form/form_changes.h"

#include <algorithm>

#include "languages/ui_text.h"
#include "base/unicode_space.h"
#include "core/horlane/rrule_text/rule_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::event_editor {

namespace rr = core::horlane::rrule_text;
namespace zi = core::horlane::zone_ids;

bool calendar_option_chosen(EventDraft& d, std::string_view id, std::string_view label) {
  d.calendar_id = std::string(qim::trim_unicode_space(id));
  const std::string_view name = qim::trim_unicode_space(label);
  d.calendar_name = name.empty() ? languages::ui_text(texts::sharing::untitled_calendar) : std::string(name);
  return false;
}

bool event_type_changed(EventDraft& d, const std::vector<std::string>& selected_chips) {
  d.special_day = std::find(selected_chips.begin(), selected_chips.end(), kSpecialDayChip) != selected_chips.end();
  // One-way: removing the chip later leaves all_day on.
  if (d.special_day) d.all_day = true;
  return true;
}

bool all_day_changed(EventDraft& d, bool on) {
  d.all_day = on;
  // Switching off leaves 00:00 and 23:59 in place; the earlier times are not kept.
  if (on) {
    d.start.hour = d.start.minute = 0;
    d.end.hour = 23;
    d.end.minute = 59;
  }
  return true;
}

bool availability_changed(EventDraft& d, std::string_view value) {
  d.free = value == kFreeOption;
  return true;
}

bool frame_zone_changed(EventDraft& d, std::string_view zone_name) {
  const auto id = zi::zone_id(zone_name);
  if (!id) return false;
  d.frame_zone = *id;
  return true;
}

bool frequency_changed(EventDraft& d, std::string_view value) {
  // Text that does not parse counts as no repetition, and so also clears the end below.
  d.frequency = rr::parse_repeat_frequency(value).value_or(rr::kNever);
  if (d.frequency != rr::kNever) {
    // Stores the zone that recurrence_frame_zone would fall back to, so the frame no longer
    // depends on event_zone.
    if (!d.special_day && d.frame_zone == zi::kNoZone) d.frame_zone = d.event_zone;
    d.repeat_interval = std::max(d.repeat_interval, rr::minimum_interval(d.frequency));
  } else {
    d.repeat_until.reset();
    if (d.repeat_interval == 0) d.repeat_interval = 1;
  }
  d.repeat_edited = true;
  return true;
}

bool interval_changed(EventDraft& d, std::int64_t number) {
  const std::int64_t minimum = rr::minimum_interval(d.frequency);
  // Clamped in 64 bits before the cast, so nothing wraps: -5 becomes the minimum and 4294967296
  // becomes 4294967295.
  d.repeat_interval = static_cast<std::uint32_t>(std::clamp<std::int64_t>(number, minimum, UINT32_MAX));
  d.repeat_edited = true;
  return true;
}

bool repeat_until_picked(EventDraft& d, const LocalDateTime& picked, bool forever) {
  if (forever) {
    d.repeat_until.reset();
  } else {
    d.repeat_until = picked;
  }
  d.repeat_edited = true;
  return true;
}

}  // namespace qim_app_shared::pages::event_editor
