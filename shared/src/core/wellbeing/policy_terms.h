#pragma once
// How a habit is measured under a policy: what a check-in answers, on which
// days or in which periods it counts, and which answer counts as success.
// The readers carry every value unchanged and evaluate nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/kdSockets/json_reader.h"

namespace qim_app_shared::core::wellbeing {

struct Answer {
  std::string kind;
  std::string unit;
  std::string currency;
  std::string minimum;  // decimal texts, empty when they do not apply
  std::string maximum;
  std::string step;
  std::vector<std::string> labels;
  bool operator==(const Answer&) const = default;
};

struct OrdinalWeekday {
  std::int64_t ordinal = 0;
  std::int64_t weekday = 0;
  bool operator==(const OrdinalWeekday&) const = default;
};

struct Schedule {
  std::string mode;  // "fixed" or "quota"
  std::string frequency;
  std::int64_t interval = 0;
  std::vector<std::int64_t> weekdays;
  std::vector<std::int64_t> month_days;
  std::vector<OrdinalWeekday> ordinal_weekdays;
  std::int64_t year_month = 0;
  std::int64_t year_day = 0;
  std::string period;
  std::string metric;
  std::int64_t week_start = 0;
  bool operator==(const Schedule&) const = default;
};

struct Goal {
  std::string comparator;
  std::string value;  // decimal texts, empty when they do not apply
  std::string maximum;
  bool expected = false;
  bool operator==(const Goal&) const = default;
};

qim::Result<Answer> decode_answer(kd_sockets::JsonReader& reader);
qim::Result<Schedule> decode_schedule(kd_sockets::JsonReader& reader);
qim::Result<Goal> decode_goal(kd_sockets::JsonReader& reader);
/// Null gives an empty list; otherwise an array of objects or pairs.
qim::Result<std::vector<OrdinalWeekday>> decode_ordinal_weekdays(kd_sockets::JsonReader& reader);

}  // namespace qim_app_shared::core::wellbeing
