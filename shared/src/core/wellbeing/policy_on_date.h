#pragma once
// Which of a habit's policies governs a given day, and the quota period a
// day falls in, for answering a habit on a day other than today.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "core/wellbeing/policy.h"
#include "core/wellbeing/protocol.h"

namespace qim_app_shared::core::wellbeing {

enum class BeforeFirstPolicy { Refuse, UseEarliest };

/// The live "policy" records of the habit decide: the latest effective_from
/// on or before `date` (ties: greater uuid, then the later record). With no
/// policy begun by then, "219900" or the earliest one. "219910" for a
/// policy that does not decode or match its record, "219900" for none.
tl::expected<Policy, std::string> policy_in_force_on(std::span<const Record> records, std::string_view habit_uuid,
                                                     std::string_view date, BeforeFirstPolicy before_first);

struct DateSpan {
  std::string from_date;  // first day
  std::string to_date;    // first day after
  bool operator==(const DateSpan&) const = default;
};

/// The week (from the schedule's week_start, 1 Monday to 7 Sunday), month
/// or year holding `date` under a quota schedule; none otherwise.
std::optional<DateSpan> quota_period_of(const Policy& policy, std::string_view date);

/// The "%Y-%m-%d" day after a canonical date; none past the calendar's end.
std::optional<std::string> day_after(std::string_view date);

}  // namespace qim_app_shared::core::wellbeing
