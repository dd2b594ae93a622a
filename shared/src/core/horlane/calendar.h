#pragma once
// One calendar as the pages use it, read once from a calendar row of any
// layout the service has sent. Only core knows where each field sits.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/horlane/rows.h"

namespace qim_app_shared::core::horlane {

struct Calendar {
  std::string id;  // as sent; readers that match ids trim where they always have
  std::string workspace;
  std::string kind;  // "user", "group", "resource"
  std::string owner;
  std::string name;
  std::string second_line;
  std::string colour;  // "#RRGGBB" as sent
  /// The primary flag reads "true", "yes" or "1" in any case.
  bool primary = false;
  std::string status;
  /// `status` is "active": the calendar takes new events.
  bool active = false;
  /// The text every patch of the calendar sends back unchanged.
  std::string patch_key;
  std::string visibility;
  std::string text_policy;  // JSON
  /// The user's access ("owner", "writer", "reader", "freebusy", …), as sent.
  std::string role;
  std::string sharing_label;
  /// The number some rows carry for a sync; none when it does not read.
  std::optional<std::int64_t> sync_number;
  /// The calendar is shared with others (the sharing flag, or a count of them).
  bool shared = false;
  std::uint64_t sharing_count = 0;
  /// The owner's display name; empty when the row has none.
  std::string owner_name;

  bool operator==(const Calendar&) const = default;
};

/// Reads a row of any length and layout; a field past its end reads as an
/// empty text.
Calendar decode_calendar(const CalendarRow& row);

/// The row of a calendar the user owns, as a store needs it to place and
/// colour the calendar's events: its id, name and colour.
CalendarRow owned_calendar_row(std::string id, std::string name, std::string colour = {});

/// What a sync names of each calendar: the trimmed id, then, when the row
/// carries a sync number, its role, sharing label, patch text and number as
/// sent. Rows without an id are left out.
std::vector<Texts> sync_calendar_descriptors(const std::vector<CalendarRow>& rows);

}  // namespace qim_app_shared::core::horlane
