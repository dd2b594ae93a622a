#pragma once
// The series a "this and following" change split in two. The service keeps
// the two parts as unrelated series, so deleting "All events" of one leaves
// the other; the program remembers the splits it made so that it can say so.

#include <string>
#include <vector>

namespace qim_app_shared::core::horlane::event_delete {

/// Remembers that `earlier` was cut where `later` took over.
void note_series_split(const std::string& earlier, const std::string& later);
/// Every other part of the series `series_id` belongs to, by the splits remembered.
std::vector<std::string> split_series_parts(const std::string& series_id);

}  // namespace qim_app_shared::core::horlane::event_delete
