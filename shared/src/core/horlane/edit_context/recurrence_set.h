#pragma once
// The recurrence details of one series: the calendar service sends them as
// exactly eleven texts, of which the three date lists are empty or JSON
// arrays, and they are read by name from then on.

#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace qim_app_shared::core::horlane::edit_context {

/// Read once from the service's eleven texts; the texts it does not name are
/// kept only so that the record holds the whole row it was read from.
struct RecurrenceSet {
  std::string series_id;
  std::string zone_name;  // the series' zone, as sent
  /// The series' local start ("T00:00:00" may end a date-only start).
  std::string series_start;
  std::string repeat_rule;
  /// Dates the series leaves out, moved with the series when it is split
  /// (a JSON array of date texts, or empty).
  std::string excluded_dates;
  /// Carried over to a split series as sent (a JSON array, or empty).
  std::string extra_dates;
  /// Dates the series adds beside its rule, moved with the series when it is
  /// split (a JSON array of date texts, or empty).
  std::string explicit_dates;
  /// The texts the client carries through without reading them.
  std::string carried_1, carried_4, carried_9, carried_10;

  friend bool operator==(const RecurrenceSet&, const RecurrenceSet&) = default;
};

/// Checks a detail row (eleven texts, the three date lists each empty or one
/// JSON array) and reads it.
qim::Result<RecurrenceSet> parse_recurrence_set(std::vector<std::string> row);

/// `text` without any trailing "T00:00:00" (repeatedly).
std::string strip_midnight_suffix(std::string_view text);

/// True when `text` reads as a JSON array of texts with at least one element.
bool is_nonempty_text_array(std::string_view text);

}  // namespace qim_app_shared::core::horlane::edit_context
