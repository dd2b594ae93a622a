#pragma once
// One thing a calendar view draws on the days it covers: its label, span,
// calendar (for the colour) and the key a tap on it hands back.

#include <cstdint>
#include <optional>
#include <string>

#include "calendar_time/local_dates.h"

namespace qim::day_items {

using calendar_time::Date;

/// A calendar colour in linear light.
struct LinearRgb {
  float r = 0, g = 0, b = 0;
  bool operator==(const LinearRgb&) const = default;
};

struct DayItem {
  std::string calendar_id;
  std::string label;  // a waiting change's says so in words
  /// A change to it is not sent yet; `waiting_title` is then the label
  /// without the words saying so, for views that mark it otherwise.
  bool waiting = false;
  std::string waiting_title;
  std::optional<std::string> event_id;  // what a tap opens; none for a busy block
  std::int64_t start = 0;  // UTC ms
  std::int64_t end = 0;
  std::optional<Date> first_date;  // items placed by local dates only
  std::optional<Date> end_date;    // exclusive
  bool local_dates = false;
  bool special_day = false;  // drawn as a special day
  bool all_day = false;
  bool details_visible = false;

  bool operator==(const DayItem&) const = default;
};

/// How many items a calendar has on one day, as counted for the year view.
struct DayCount {
  std::string calendar_id;
  Date date;
  std::uint32_t count = 0;
};

}  // namespace qim::day_items
