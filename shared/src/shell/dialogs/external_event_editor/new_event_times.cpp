#include "shell/dialogs/external_event_editor/new_event_times.h"

#include <date/tz.h>

#include "shell/dialogs/external_event_editor/editor_times.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {

namespace chr = std::chrono;

UtcTime day_hour_instant(const Date& date, int hour, const date::time_zone* zone) {
  const date::local_seconds at{chr::local_days{date}.time_since_epoch() + chr::hours(hour)};
  const auto info = zone->get_info(at);
  if (info.result == date::local_info::nonexistent) {
    // The clocks jumped over this time: the jump's own instant is the first
    // that exists after it.
    return external_calendars::utc_time_clamped(info.second.begin);
  }
  return external_calendars::utc_time_clamped(chr::sys_seconds{at.time_since_epoch() - info.first.offset});
}

ExternalEvent new_external_event(const std::string& calendar_id, const EditorDay& day) {
  const date::time_zone* zone = editor_zone(day.zone);
  ExternalEvent event;
  event.calendar_id = calendar_id;
  event.source_json = "{}";
  UtcTime start = day_hour_instant(day.date, 9, zone);
  UtcTime end = day_hour_instant(day.date, 10, zone);
  // A gap covering both hours leaves them equal; an event needs a length.
  if (end <= start) end = start + chr::hours(1);
  event.time = external_calendars::TimedTimes{start, end, std::string(zone->name())};
  return event;
}

Date today_in_zone(const std::string& zone) {
  return local_date(chr::time_point_cast<chr::nanoseconds>(chr::system_clock::now()), editor_zone(zone));
}

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
