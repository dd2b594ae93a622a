/*
 * Builds the editable form from a stored event and its provider JSON. from_event takes times and
 * plain texts from the event itself, then reads repeat, availability and reminders out of the
 * JSON, with one branch for Google calendars and one for the rest. A rule or reminder list that
 * the readers cannot represent in full is marked custom or preserved as a whole, not shown in
 * part. Unreadable text arrives as a discarded JSON value, which has to be told apart from JSON
 * that merely lacks a key.
 */
#include "shell/dialogs/external_event_editor/editor_form.h"

#include <nlohmann/json.hpp>

#include "core/civil_time/zone_time.h"
#include "core/kdSockets/outside_json.h"
#include "shell/dialogs/external_event_editor/editor_times.h"
#include "shell/dialogs/external_event_editor/popup_overrides.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {

namespace chr = std::chrono;
using nlohmann::json;

namespace {

using external_calendars::ExternalCalendarSource;

json parse(const std::string& text) { return core::kd_sockets::parse_outside_json(text); }

// Gives null for a missing key and also when `object` is not a JSON object, so lookups can follow
// one another without type checks between them. The result points into `object` and must not
// outlive it.
const json* member(const json& object, const char* name) {
  if (!object.is_object()) return nullptr;
  auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

bool text_member_is(const json& object, const char* name, std::string_view value) {
  const json* m = member(object, name);
  return m && m->is_string() && m->get_ref<const std::string&>() == value;
}

struct RepeatRule {
  RepeatFrequency frequency = RepeatFrequency::None;
  std::uint32_t interval = 1;
  std::optional<Date> until;
};

// Accepts one optional '+' and then one to four digits. The length cap holds the sum to 9999 at
// most, so it cannot overflow before the range check: "+12" and "0012" both give 12, while "0" and
// "1000" give none.
std::optional<std::uint32_t> read_interval(std::string_view value) {
  if (!value.empty() && value.front() == '+') value.remove_prefix(1);
  if (value.empty() || value.size() > 4) return std::nullopt;
  std::uint32_t n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + std::uint32_t(c - '0');
  }
  if (n < 1 || n > kMaxRepeatInterval) return std::nullopt;
  return n;
}

// The digit check comes first because std::stoi would throw on other text. ok() then refuses days
// that do not exist: "20240229" is read, "20230229" is not.
std::optional<Date> read_compact_date(std::string_view value) {
  if (value.size() != 8) return std::nullopt;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  const int y = std::stoi(std::string(value.substr(0, 4)));
  const unsigned m = unsigned(std::stoi(std::string(value.substr(4, 2))));
  const unsigned d = unsigned(std::stoi(std::string(value.substr(6, 2))));
  const Date date{chr::year(y), chr::month(m), chr::day(d)};
  if (!date.ok()) return std::nullopt;
  return date;
}

// "%Y%m%dT%H%M%SZ", as its local date in `zone`.
std::optional<Date> read_utc_until(std::string_view value, const date::time_zone* zone) {
  // The layout is fixed: date at 0 to 7, 'T' at 8, then hour, minute and second at 9, 11 and 13,
  // and 'Z' at 15. The loop below relies on these offsets.
  if (value.size() != 16 || value[8] != 'T' || value[15] != 'Z') return std::nullopt;
  auto day = read_compact_date(value.substr(0, 8));
  if (!day) return std::nullopt;
  int fields[3];
  for (int i = 0; i < 3; ++i) {
    const auto part = value.substr(9 + 2 * i, 2);
    if (part[0] < '0' || part[0] > '9' || part[1] < '0' || part[1] > '9') return std::nullopt;
    fields[i] = (part[0] - '0') * 10 + (part[1] - '0');
  }
  // Second 60 is let through as a leap second; the sum below carries it into the next minute.
  if (fields[0] > 23 || fields[1] > 59 || fields[2] > 60) return std::nullopt;
  // In seconds: an UNTIL in a far year does not fit UtcTime's nanoseconds.
  const chr::sys_seconds at = chr::sys_days{*day} + chr::hours(fields[0]) + chr::minutes(fields[1]) +
                              chr::seconds(fields[2]);
  // The local day can differ from the written one: 20240310T230000Z becomes 11 March in a zone one
  // hour ahead of UTC.
  return local_date(at, zone);
}

std::optional<RepeatFrequency> read_frequency(std::string_view value) {
  if (value == "DAILY") return RepeatFrequency::Daily;
  if (value == "WEEKLY") return RepeatFrequency::Weekly;
  if (value == "MONTHLY") return RepeatFrequency::Monthly;
  if (value == "YEARLY") return RepeatFrequency::Yearly;
  return std::nullopt;
}

// One "RRULE:" line the form can show, or none (custom).
std::optional<RepeatRule> read_rule_line(std::string_view line, const date::time_zone* zone) {
  constexpr std::string_view kPrefix = "RRULE:";
  if (line.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  std::string_view rest = line.substr(kPrefix.size());
  RepeatRule rule;
  // A key may occur once. A repeated one fails its `!seen` test and drops to the last branch,
  // which rejects the whole rule, as it does for keys not handled here such as COUNT or BYDAY.
  bool seen_freq = false, seen_interval = false, seen_until = false;
  // Each round takes the text up to the next ';'. "RRULE:FREQ=WEEKLY;INTERVAL=2" yields Weekly in
  // the first round and 2 in the second, with no end date.
  while (true) {
    const auto semicolon = rest.find(';');
    const std::string_view part = rest.substr(0, semicolon);
    const auto equals = part.find('=');
    // An empty part has no '=' either, so a rule that ends in ';' is rejected.
    if (equals == std::string_view::npos) return std::nullopt;
    const auto key = part.substr(0, equals);
    const auto value = part.substr(equals + 1);
    if (key == "FREQ" && !seen_freq) {
      auto frequency = read_frequency(value);
      if (!frequency) return std::nullopt;
      rule.frequency = *frequency;
      seen_freq = true;
    } else if (key == "INTERVAL" && !seen_interval) {
      auto interval = read_interval(value);
      if (!interval) return std::nullopt;
      rule.interval = *interval;
      seen_interval = true;
    } else if (key == "UNTIL" && !seen_until) {
      auto until = read_compact_date(value);
      if (!until) until = read_utc_until(value, zone);
      if (!until) return std::nullopt;
      rule.until = until;
      seen_until = true;
    } else {
      return std::nullopt;
    }
    if (semicolon == std::string_view::npos) break;
    rest = rest.substr(semicolon + 1);
  }
  // The parts may come in any order, so whether FREQ was present is known only after the loop.
  if (!seen_freq) return std::nullopt;
  return rule;
}

// Sets whether the repeat may be edited, then the rule itself. Without a recurrence list the form
// keeps its defaults: no repeat, interval 1, no end.
void fill_repeat(ExternalEventForm& form, const ExternalCalendar& calendar, const std::string& source,
                 const std::string& zone_name) {
  const json document = parse(source);
  const bool google = calendar.source == ExternalCalendarSource::Google;
  if (document.is_discarded()) {
    form.repeat_editable = google;
    return;
  }
  if (google) {
    const json* series = member(document, "recurringEventId");
    // A non-empty recurringEventId marks a single occurrence of a series, whose rule is not edited
    // from here.
    form.repeat_editable = !(series && series->is_string() && !series->get_ref<const std::string&>().empty());
  } else {
    // For other sources the rule opens for editing only when the JSON carries one of these two
    // scope markers; with no marker it stays closed.
    form.repeat_editable =
        text_member_is(document, "tavik_edit_scope", "following") || text_member_is(document, "tavik_edit_scope", "all");
  }
  const date::time_zone* zone = nullptr;
  if (const json* start = member(document, "start")) {
    if (const json* name = member(*start, "timeZone"); name && name->is_string()) {
      zone = core::civil_time::find_zone(name->get_ref<const std::string&>());
    }
  }
  // A UTC end date is turned into a day in the event's own start zone; the editor's zone steps in
  // when that gave none.
  if (!zone) zone = editor_zone(zone_name);
  const json* recurrence = member(document, "recurrence");
  if (!recurrence || !recurrence->is_array() || recurrence->empty()) return;
  // Set before the rule is read, so each early return below leaves the rule marked as custom. Only
  // a complete read clears it.
  form.repeat_custom = true;
  // A second line, such as an EXDATE beside the RRULE, already makes the rule custom.
  if (recurrence->size() != 1) return;
  const json& line = (*recurrence)[0];
  if (!line.is_string() || line.get_ref<const std::string&>().size() < 6) return;
  if (auto rule = read_rule_line(line.get_ref<const std::string&>(), zone)) {
    form.repeat_custom = false;
    form.repeat_frequency = rule->frequency;
    form.repeat_interval = rule->interval;
    form.repeat_until = rule->until;
  }
}

// A missing `reminders` key means the calendar's default for a new event, but is preserved for an
// existing one. A value that is present but empty or not an object counts as no reminders, and a
// true useDefault wins over overrides beside it.
ReminderChoice google_reminders(const json& document, bool new_event) {
  const json* reminders = member(document, "reminders");
  if (!reminders) return new_event ? ReminderChoice{CalendarDefaultReminders{}} : ReminderChoice{PreserveReminders{}};
  if (!reminders->is_object() || reminders->empty()) return NoReminders{};
  if (const json* use_default = member(*reminders, "useDefault"); use_default && *use_default == true) {
    return CalendarDefaultReminders{};
  }
  const json* overrides = member(*reminders, "overrides");
  if (!overrides || !overrides->is_array() || overrides->empty()) return NoReminders{};
  CustomReminders custom;
  bool bad = false;
  PopupOverrides entries(*overrides, bad);
  while (auto minutes = entries.next()) custom.minutes.push_back(*minutes);
  // Checked after the loop has run through the entries, so one bad entry or a sixth reminder
  // preserves the stored list instead of showing a part of it.
  if (bad || custom.minutes.size() > 5) return PreserveReminders{};
  return custom;
}

// Here `reminders` is an array, and a new event without one gets no reminders, unlike in
// google_reminders. The is_default flag counts only on a lone entry; in a longer list it is not
// looked at.
ReminderChoice device_reminders(const json& document, bool new_event) {
  const json* reminders = member(document, "reminders");
  if (!reminders || !reminders->is_array()) {
    return new_event ? ReminderChoice{NoReminders{}} : ReminderChoice{PreserveReminders{}};
  }
  if (reminders->empty()) return NoReminders{};
  if (reminders->size() == 1) {
    const json* is_default = member((*reminders)[0], "is_default");
    if (is_default && *is_default == true) return CalendarDefaultReminders{};
  }
  if (reminders->size() > 5) return PreserveReminders{};
  CustomReminders custom;
  for (const json& entry : *reminders) {
    const json* popup = member(entry, "is_popup");
    const json* minutes = member(entry, "minutes");
    if (!popup || *popup != true || !minutes || !minutes->is_number_integer()) return PreserveReminders{};
    // Read as 64 bits so the range test comes before the narrowing: 40320 is kept, 40321 preserves
    // the whole list.
    const auto value = minutes->get<std::int64_t>();
    if (value < 0 || value > kMaxReminderMinutes) return PreserveReminders{};
    custom.minutes.push_back(std::int32_t(value));
  }
  return custom;
}

}  // namespace

// Gives All or Following, not This: a missing or unknown marker and unreadable JSON all come back
// as none.
std::optional<ExternalEditScope> scope_marker(const std::string& source_json) {
  const json document = parse(source_json);
  if (text_member_is(document, "tavik_edit_scope", "all")) return ExternalEditScope::All;
  if (text_member_is(document, "tavik_edit_scope", "following")) return ExternalEditScope::Following;
  return std::nullopt;
}

ExternalEventForm ExternalEventForm::from_event(const ExternalCalendar& calendar, const ExternalEvent& event,
                                                const std::string& zone_name) {
  ExternalEventForm form;
  if (const auto* all_day = std::get_if<external_calendars::AllDayTimes>(&event.time)) {
    form.all_day = true;
    form.start_text = external_calendars::date_text(all_day->start_date);
    // The stored end is the day after the last one, while the form shows the last day itself. An
    // event from 2024-05-01 to the exclusive end 2024-05-02 shows 2024-05-01 in both fields.
    const Date last{chr::sys_days{all_day->end_date_exclusive} - chr::days(1)};
    form.end_text = last.ok() ? external_calendars::date_text(last) : form.start_text;
  } else {
    const auto& timed = std::get<external_calendars::TimedTimes>(event.time);
    const date::time_zone* zone = editor_zone(zone_name);
    form.start_text = local_minute_text(timed.start_utc, zone);
    form.end_text = local_minute_text(timed.end_utc, zone);
  }
  fill_repeat(form, calendar, event.source_json, zone_name);
  form.calendar_id = event.calendar_id;
  form.title = event.title;
  form.description = event.description;
  form.location = event.location;
  const json document = parse(event.source_json);
  const bool google = calendar.source == ExternalCalendarSource::Google;
  form.free = google ? text_member_is(document, "transparency", "transparent")
                     : text_member_is(document, "availability", "free");
  if (document.is_discarded()) {
    form.reminders = PreserveReminders{};
  } else {
    // An empty event id is taken to mean a new event, which decides what absent reminders become.
    form.reminders = google ? google_reminders(document, event.id.empty()) : device_reminders(document, event.id.empty());
  }
  return form;
}

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
