#pragma once
// A habit as read from the service with its whole policy history, checked
// against its request, its records and itself, policies in date order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

#include "core/wellbeing/habit.h"
#include "core/wellbeing/policy.h"
#include "core/wellbeing/protocol.h"

namespace qim_app_shared::core::wellbeing {

/// An instant of the service's clock: whole seconds since 1970 UTC and the
/// nanoseconds after them (0 to 999,999,999, also before 1970).
struct UtcTime {
  std::int64_t seconds = 0;
  std::int32_t nanoseconds = 0;
  bool operator==(const UtcTime&) const = default;
};

/// `ms` milliseconds since 1970 as an instant; none outside the years a
/// "%Y-%m-%d" date can write.
std::optional<UtcTime> utc_from_ms(std::int64_t ms);

struct LoadedPolicy {
  Policy policy;
  std::string revision;
  std::int64_t version = 0;
  bool operator==(const LoadedPolicy&) const = default;
};

struct LoadedHabit {
  Habit habit;
  std::string revision;
  std::int64_t version = 0;
  std::vector<LoadedPolicy> policies;  // ascending effective_from, one per date, never empty
  UtcTime server_time;
  bool operator==(const LoadedHabit&) const = default;
};

struct LiveRef {
  std::string revision;
  std::int64_t version = 0;
};

/// The revision and version of a live record: not deleted, version at least
/// 1, revision 64 lower-case hex digits; otherwise "219910".
tl::expected<LiveRef, std::string> live_object_ref(const Record& record);

/// The habit `habit_uuid` read under `generation`; "219910" for any broken
/// rule, "219902" when the habit's record is marked deleted.
tl::expected<LoadedHabit, std::string> decode_habits_response(std::string_view generation,
                                                              std::string_view habit_uuid,
                                                              const WellbeingResponse& response);

}  // namespace qim_app_shared::core::wellbeing
