#pragma once
// A zone of the zone database described as a calendar file's VTIMEZONE,
// carrying only the changes of offset that the events written in it span:
// the observance in force when the span begins, every change within its
// years, and, for events that repeat without end, the zone's yearly rule
// from then on (or, where the zone keeps no regular rule, its changes for
// some decades more).

#include <string>

#include <date/date.h>

namespace date {
class time_zone;  // from date/tz.h, kept out of this header
}

namespace qim_app_shared::calendar_ics {

struct ZoneSpan {
  date::sys_seconds first;
  date::sys_seconds last;
  /// Some event in the zone repeats without end.
  bool open_ended = false;
};

/// The VTIMEZONE block (CR LF lines, BEGIN to END) of `zone` under the TZID
/// `name`, over the whole years from `span.first` to `span.last`.
std::string vtimezone_text(const date::time_zone& zone, const std::string& name, const ZoneSpan& span);

/// A zone that is UTC at every instant (UTC, GMT, Etc/UTC, …): its times are
/// written as UTC, with no TZID to describe.
bool is_fixed_utc(const date::time_zone& zone);

}  // namespace qim_app_shared::calendar_ics
