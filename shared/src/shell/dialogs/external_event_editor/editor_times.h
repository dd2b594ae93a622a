#pragma once
// How the editor shows and reads times: instants as local "YYYY-MM-DD
// HH:MM" in the editor zone, the words of a field text, and local times
// turned back into instants (a time in a gap is an error, a repeated one
// takes the earlier instant).

#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "external_calendars/date_text.h"

namespace date {
class time_zone;
}

namespace qim_app_shared::shell::dialogs::external_event_editor {

using external_calendars::Date;
using external_calendars::UtcTime;

/// The IANA zone `name`; UTC when the name is unknown.
const date::time_zone* editor_zone(std::string_view name);

/// "%Y-%m-%d %H:%M" of `instant` in `zone`, seconds dropped.
std::string local_minute_text(UtcTime instant, const date::time_zone* zone);
Date local_date(UtcTime instant, const date::time_zone* zone);
/// The same for whole seconds, which reach the far years UtcTime cannot hold.
Date local_date(std::chrono::sys_seconds instant, const date::time_zone* zone);

/// The `index`th white-space-separated word (from 0); empty when none.
std::string_view text_word(std::string_view text, std::size_t index);
/// The first word read as "%Y-%m-%d".
std::optional<Date> first_word_date(std::string_view text);

struct LocalMinute {
  Date date;
  int hour = 0;
  int minute = 0;
};
/// "%Y-%m-%d %H:%M" exactly (after trimming).
std::optional<LocalMinute> read_local_minute(std::string_view text);

/// The instant of a local time in `zone`: "This local time does not exist
/// in the calendar time zone" in a gap; the earlier instant when repeated.
qim::Result<UtcTime> local_to_instant(const LocalMinute& local, const date::time_zone* zone);

/// A Starts/Ends text back as an instant: the stored instant when the text
/// still shows it, else the text's local time (a bare date at
/// `default_hour`:00); "Time must be YYYY-MM-DD HH:MM" when neither reads.
qim::Result<UtcTime> resolve_editor_local_time(const date::time_zone* zone, std::string_view text,
                                               const std::optional<UtcTime>& stored_instant, int default_hour);

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
