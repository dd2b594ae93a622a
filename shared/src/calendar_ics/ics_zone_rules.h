#pragma once
// The shapes of a VTIMEZONE's STANDARD and DAYLIGHT parts that a real zone
// has: libical expands a zone's rules into every change they give, so a
// rule that changes the clock every second, or an offset of years, would
// have it expand without end. A zone with any other line is left out of the
// file before libical reads it.

#include <cstddef>
#include <string_view>

namespace qim_app_shared::calendar_ics {

/// A file describes at most this many zones of its own, and a zone at most
/// this many STANDARD and DAYLIGHT parts; past them a zone is left out. Real
/// files carry one zone per zone their events use, each with two parts or
/// one per change of its history.
inline constexpr std::size_t kMaxFileZones = 100;
inline constexpr std::size_t kMaxZoneParts = 400;

/// Whether `name:value`, a line directly inside a STANDARD or DAYLIGHT part,
/// is one a real zone has: an RRULE that repeats yearly or monthly on a few
/// days, at one hour, minute and second at most (no lists of them), a UTC
/// offset within a day.
/// Every other property is taken as it stands.
bool zone_part_line_bounded(std::string_view name, std::string_view value);

}  // namespace qim_app_shared::calendar_ics
