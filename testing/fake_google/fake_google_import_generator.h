#pragma once
// A seeded Google calendar for import tests: single events (instants, dates,
// wall-clock times), series in five zones with EXDATEs and RDATEs in UTC and
// in other zones, RDATE periods, moved and cancelled occurrences, and events
// on the days clocks change. The same seed gives the same items.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavik::testing {

/// About `count` event items (JSON texts), in listing order.
std::vector<std::string> generate_import_events(std::uint64_t seed, std::size_t count);

}  // namespace tavik::testing
