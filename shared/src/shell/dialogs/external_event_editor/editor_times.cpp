/*
 * Turns instants into the local text the editor shows and reads edited text back into instants.
 * local_minute_text writes the form that read_local_minute accepts, so a shown time can be read
 * again. resolve_editor_local_time joins the two directions: it compares the text with that of the
 * stored instant, then parses it, then hands the local time to local_to_instant, where gaps and
 * repeated hours are settled. No state is kept between calls.
 */
#include "shell/dialogs/external_event_editor/editor_times.h"

#include <cstdio>

#include <date/tz.h>

#include "base/unicode_space.h"
#include "core/civil_time/zone_time.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {

namespace chr = std::chrono;

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool two_digits(std::string_view text, int& out) {
  if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') return false;
  out = (text[0] - '0') * 10 + (text[1] - '0');
  return true;
}

}  // namespace

const date::time_zone* editor_zone(std::string_view name) {
  if (const auto* zone = core::civil_time::find_zone(name)) return zone;
  return date::locate_zone("UTC");
}

std::string local_minute_text(UtcTime instant, const date::time_zone* zone) {
  // The day is taken after the shift to local time: 23:30:45 UTC in a zone one hour ahead gives
  // 00:30 on the next day.
  const auto local = zone->to_local(chr::floor<chr::minutes>(instant));
  const auto day = chr::floor<chr::days>(local);
  const chr::hh_mm_ss time{local - day};
  char text[16];
  std::snprintf(text, sizeof text, " %02d:%02d", int(time.hours().count()), int(time.minutes().count()));
  return external_calendars::date_text(Date{chr::sys_days{day.time_since_epoch()}}) + text;
}

Date local_date(UtcTime instant, const date::time_zone* zone) {
  return local_date(chr::floor<chr::seconds>(instant), zone);
}

Date local_date(chr::sys_seconds instant, const date::time_zone* zone) {
  const auto local = zone->to_local(instant);
  return Date{chr::sys_days{chr::floor<chr::days>(local).time_since_epoch()}};
}

// The result is a view into `text`, so it must not outlive that string. A run of white space
// counts as one gap: for "a  b", index 1 gives "b" and index 2 an empty view.
std::string_view text_word(std::string_view text, std::size_t index) {
  std::size_t i = 0;
  for (std::size_t n = 0;; ++n) {
    while (i < text.size() && is_space(text[i])) ++i;
    if (i == text.size()) return {};
    const std::size_t begin = i;
    while (i < text.size() && !is_space(text[i])) ++i;
    if (n == index) return text.substr(begin, i - begin);
  }
}

std::optional<Date> first_word_date(std::string_view text) {
  const auto word = text_word(text, 0);
  if (word.empty()) return std::nullopt;
  auto read = external_calendars::parse_date_text(word);
  if (!read) return std::nullopt;
  return *read;
}

std::optional<LocalMinute> read_local_minute(std::string_view text) {
  text = qim::trim_unicode_space(text);
  const auto space = text.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  auto day = external_calendars::parse_date_text(text.substr(0, space));
  if (!day) return std::nullopt;
  const auto time = text.substr(space + 1);
  LocalMinute out{*day};
  // The size test comes first because the indexing after it relies on it. A second space or a
  // missing zero fails here: " 09:30" has six characters and "9:30" has four.
  if (time.size() != 5 || time[2] != ':' || !two_digits(time.substr(0, 2), out.hour) ||
      !two_digits(time.substr(3, 2), out.minute) || out.hour > 23 || out.minute > 59) {
    return std::nullopt;
  }
  return out;
}

qim::Result<UtcTime> local_to_instant(const LocalMinute& local, const date::time_zone* zone) {
  const date::local_seconds at{chr::local_days{local.date}.time_since_epoch() + chr::hours(local.hour) +
                               chr::minutes(local.minute)};
  // Local time minus offset is UTC. When 02:30 occurs twice, first at +2h and then at +1h, the
  // first gives 00:30 UTC and the second 01:30.
  const auto info = zone->get_info(at);
  if (info.result == date::local_info::nonexistent) {
    return qim::fail("This local time does not exist in the calendar time zone");
  }
  // Ambiguous: the first period is the one before the clocks went back.
  const auto instant = external_calendars::utc_time_of({chr::sys_seconds{at.time_since_epoch() - info.first.offset}});
  if (!instant) return qim::fail("input is out of range");
  return *instant;
}

qim::Result<UtcTime> resolve_editor_local_time(const date::time_zone* zone, std::string_view text,
                                               const std::optional<UtcTime>& stored_instant, int default_hour) {
  const auto trimmed = qim::trim_unicode_space(text);
  // Unchanged text returns the stored instant itself, which parsing could not rebuild: the text
  // has lost the seconds (09:00:30 shows as 09:00) and cannot say which of two repeated times was
  // meant.
  if (stored_instant && local_minute_text(*stored_instant, zone) == trimmed) return *stored_instant;
  auto local = read_local_minute(trimmed);
  if (!local) {
    auto day = external_calendars::parse_date_text(trimmed);
    if (!day) return qim::fail("Time must be YYYY-MM-DD HH:MM");
    local = LocalMinute{*day, default_hour, 0};
  }
  return local_to_instant(*local, zone);
}

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
