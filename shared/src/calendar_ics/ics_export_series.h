#pragma once
// The export's events from the rows the calendar service lists over a
// range: each series whose master is known (listed, or looked up) becomes
// one repeating event with its rule and zone, holding exactly what the
// listing holds of it: it starts at its first listed occurrence and its rule
// ends at its last, its moved occurrences are the events that replace their
// slots, and the slots between that no row holds (cancelled, or moved out of
// the range) its excluded dates. A row that cannot be tied to its series'
// rule, or moved into the range from a slot outside it, stays an event of
// its own.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calendar_ics/ics_event.h"
#include "core/horlane/event.h"

namespace qim_app_shared::calendar_ics {

/// The master of the series `series_id` when the listing lacks it (its first
/// occurrence lies before the range); none when it cannot be had.
using SeriesMasterLookup = std::function<std::optional<core::horlane::Event>(const std::string& series_id)>;

/// The file events of `listed`, listed over [start_ms, end_ms), in the order
/// of their first listed events.
std::vector<IcsEvent> events_from_listing(const std::vector<core::horlane::Event>& listed, std::int64_t start_ms,
                                          std::int64_t end_ms, const SeriesMasterLookup& master_of);

}  // namespace qim_app_shared::calendar_ics
