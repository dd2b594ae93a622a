#pragma once
// One row of the event list: what it shows and what a tap hands back.

#include <array>
#include <cstdint>
#include <string>

namespace qim::vantrel_widgets::vantrel_calendar_list {

struct CalendarListItem {
  std::string id;  // the event id handed back on a tap
  std::string title;
  std::string subtitle;  // shown only when not blank
  std::int64_t start_ms = 0;
  std::int64_t end_ms = 0;        // not after the start: shown as 15 minutes
  std::array<float, 3> colour{};  // linear RGB, the row's fill
  bool all_day = false;
  bool special_day = false;

  bool operator==(const CalendarListItem&) const = default;
};

/// The search panel's name for the same record.
using CalendarListEntry = CalendarListItem;

}  // namespace qim::vantrel_widgets::vantrel_calendar_list
