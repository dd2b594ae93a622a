/*
 * Checks the form and lays it over a copy of the opened event, so whatever the form does not set
 * keeps its opened value. The checks run title, times, reminders, repeat, and the first failure
 * returns its message with no payload. Both time branches also set the first day, which the repeat
 * check at the end needs.
 */
#include "shell/dialogs/external_event_editor/save_payload.h"

#include <algorithm>
#include <set>

#include <date/tz.h>
#include <nlohmann/json.hpp>

#include "base/unicode_space.h"
#include "core/kdSockets/outside_json.h"
#include "shell/dialogs/external_event_editor/editor_times.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {

namespace chr = std::chrono;
using nlohmann::json;

namespace {

// Indexed by the number of the form's repeat frequency, so the order must match that enum; a
// number above 4 is read as YEARLY.
constexpr const char* kFrequencyNames[] = {"NEVER", "DAILY", "WEEKLY", "MONTHLY", "YEARLY"};

qim::Result<json> reminder_marker(const ReminderChoice& choice) {
  if (std::holds_alternative<CalendarDefaultReminders>(choice)) return json{{"mode", "default"}};
  if (const auto* custom = std::get_if<CustomReminders>(&choice)) {
    const auto& minutes = custom->minutes;
    // The set drops repeats, so 10, 10, 30 gives three minutes but two distinct ones and is
    // refused.
    const std::set<std::int32_t> distinct(minutes.begin(), minutes.end());
    const bool in_range = std::all_of(minutes.begin(), minutes.end(),
                                      [](std::int32_t m) { return m >= 0 && m <= kMaxReminderMinutes; });
    if (minutes.empty() || minutes.size() > 5 || !in_range || distinct.size() != minutes.size()) {
      return qim::fail("Choose up to five distinct reminder times");
    }
    return json{{"minutes", minutes}, {"mode", "popup"}};
  }
  // Kept reminders never carry an edit; anything else means none.
  return json{{"mode", "none"}};
}

}  // namespace

qim::Result<ExternalEvent> build_save_payload(const ExternalEventForm& form, const ExternalEvent& opened,
                                              const std::string& zone_name) {
  // The trimmed title is also the one saved, and a title of nothing but spaces counts as empty.
  const std::string title(qim::trim_unicode_space(form.title));
  if (title.empty()) return qim::fail("Enter an event title");
  const date::time_zone* zone = editor_zone(zone_name);

  ExternalEvent payload = opened;
  Date first_day{};
  if (form.all_day) {
    auto start = first_word_date(form.start_text);
    if (!start) return qim::fail("Start date must be YYYY-MM-DD");
    auto end = first_word_date(form.end_text);
    if (!end) return qim::fail("End date must be YYYY-MM-DD");
    if (chr::sys_days{*end} < chr::sys_days{*start}) return qim::fail("End date precedes start date");
    // The saved end is the day after the last one: a form ending 2025-03-04 stores 2025-03-05. An
    // end of 9999-12-31 is therefore refused, since its next day falls in year 10000.
    const Date after{chr::sys_days{*end} + chr::days(1)};
    if (!after.ok() || int(after.year()) > 9999) return qim::fail("End date is out of range");
    payload.time = external_calendars::AllDayTimes{*start, after};
    first_day = *start;
  } else {
    // Null when the opened event was an all-day one; there are then no earlier instants to pass
    // along.
    const auto* stored = std::get_if<external_calendars::TimedTimes>(&opened.time);
    auto start = resolve_editor_local_time(zone, form.start_text,
                                           stored ? std::optional<UtcTime>(stored->start_utc) : std::nullopt, 9);
    if (!start) return tl::unexpected(start.error());
    auto end = resolve_editor_local_time(zone, form.end_text,
                                         stored ? std::optional<UtcTime>(stored->end_utc) : std::nullopt, 10);
    if (!end) return tl::unexpected(end.error());
    // Compares instants, not wall clock texts, and refuses equal ones, whereas an all-day event
    // may end on the day it starts.
    if (*end <= *start) return qim::fail("End time must follow start time");
    payload.time = external_calendars::TimedTimes{*start, *end, std::string(zone->name())};
    // The day is taken in the editor's zone because the UTC day can differ: 00:30 on 4 March in
    // Berlin is still 3 March in UTC.
    first_day = local_date(*start, zone);
  }
  payload.calendar_id = form.calendar_id;
  payload.title = title;
  payload.description = form.description;
  payload.location = form.location;

  if (form.reminders_edited || form.availability_edited || form.repeat_edited) {
    json document = core::kd_sockets::parse_outside_json(opened.source_json);
    // Members can only be assigned by name on an object, so JSON of another kind, or text that
    // does not parse, gives way to an empty one.
    if (!document.is_object()) document = json::object();
    if (form.reminders_edited) {
      auto marker = reminder_marker(form.reminders);
      if (!marker) return tl::unexpected(marker.error());
      document["tavik_reminder_override"] = std::move(*marker);
    }
    if (form.availability_edited) document["tavik_availability_override"] = form.free ? "free" : "busy";
    if (form.repeat_edited) {
      if (!form.repeat_editable) return qim::fail("This recurrence cannot be changed here");
      // A repeat that ends on the first day itself passes; only an earlier day is refused.
      if (form.repeat_until && chr::sys_days{*form.repeat_until} < chr::sys_days{first_day}) {
        return qim::fail("Repeat end precedes event start");
      }
      // An interval out of range is corrected without an error, so 0 is saved as 1.
      const auto interval = std::clamp<std::uint32_t>(form.repeat_interval, 1, kMaxRepeatInterval);
      document["tavik_recurrence_override"] = {
          {"frequency", kFrequencyNames[std::min<std::size_t>(std::size_t(form.repeat_frequency), 4)]},
          {"interval", interval},
          {"until", form.repeat_until ? json(external_calendars::date_text(*form.repeat_until)) : json(nullptr)}};
    }
    payload.source_json = document.dump();
  }
  return payload;
}

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
