#pragma once
// Which date windows of each habit's progress the wellbeing model holds, how
// often each habit's windows were marked stale, and whether the habit
// catalogue must be listed again. Windows are half-open [from, to) date
// texts compared as bytes; a habit's list is kept sorted and merged.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/kdSockets/json_reader.h"

namespace qim_app_shared::core::wellbeing {

using DateRange = std::pair<std::string, std::string>;  // [from_date, to_date)
using CoverageRanges = std::map<std::string, std::vector<DateRange>>;

struct WindowCoverage {
  CoverageRanges ranges;
  bool catalogue_dirty = false;
  std::map<std::string, std::uint64_t> epochs;
  bool operator==(const WindowCoverage&) const = default;
};

/// Adds [from, to) to every habit's list, merging intervals that overlap or
/// touch; nothing for an empty window or no habits.
void mark_windows_covered(CoverageRanges& ranges, const std::vector<std::string>& habit_uuids,
                          const std::string& from_date, const std::string& to_date);
/// Marks a habit stale: its epoch rises by one; with a non-empty window the
/// window is cut out of its intervals, without one its intervals are gone.
void invalidate_habit_coverage(WindowCoverage& coverage, const std::string& habit_uuid,
                               const std::optional<DateRange>& range);

/// Appends the object {"catalogue_dirty","epochs","ranges"}.
void encode_window_coverage(std::string& out, const WindowCoverage& coverage);
/// An object ("ranges" required) or an array of one to three members.
qim::Result<WindowCoverage> decode_window_coverage(kd_sockets::JsonReader& reader);

}  // namespace qim_app_shared::core::wellbeing
