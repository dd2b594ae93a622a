#pragma once
// The recurrence details of one series as the calendar service sends them:
// exactly eleven texts, of which 6, 7 and 8 are empty or JSON arrays.

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace qim_app_shared::core::horlane::edit_context {

struct RecurrenceSet {
  /// 0 series id, 2 the series' zone, 3 its local start, 6 extra dates
  /// (JSON array); the others are carried through unchanged.
  std::vector<std::string> texts;

  const std::string& series_id() const { return texts[0]; }
  const std::string& zone_name() const { return texts[2]; }
  const std::string& series_start() const { return texts[3]; }

  friend bool operator==(const RecurrenceSet&, const RecurrenceSet&) = default;
};

/// Checks a detail row: eleven texts, 6 to 8 each empty or one JSON array.
qim::Result<RecurrenceSet> parse_recurrence_set(std::vector<std::string> row);

/// `text` without any trailing "T00:00:00" (repeatedly).
std::string strip_midnight_suffix(std::string_view text);

/// True when `text` reads as a JSON array of texts with at least one element.
bool is_nonempty_text_array(std::string_view text);

}  // namespace qim_app_shared::core::horlane::edit_context
