#pragma once
// A calendar's text read by libical in time linear in the text. libical's
// own reader of a string looks for the end of the line again from where it
// stands for every 80 bytes it takes, so one long line cost the square of
// its length (a 4 MB line 2.9 s); the text is handed to it here a piece at a
// time, each line's end found once.

#include <libical/ical.h>

#include <stop_token>
#include <string_view>

namespace qim_app_shared::calendar_ics {

/// The component libical reads from `text` (up to a NUL, as a C string
/// ends), owned by the caller; null when it reads none. A `stop` asked ends
/// the text there, at the next line.
icalcomponent* parse_calendar_text(std::string_view text, std::stop_token stop = {});

}  // namespace qim_app_shared::calendar_ics
