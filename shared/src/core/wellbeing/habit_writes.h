#pragma once
// The writes of a habit as typed records: creating it with its first
// policy, changing it (and its policy in force), and deleting it, with the
// JSON writers of a habit and its policy. Every object is written with its
// members in byte order of their keys; integers are signed 64-bit, decimals
// travel as texts. The pages fill the records; their payload is core's to
// know.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/wellbeing/habit.h"
#include "core/wellbeing/policy.h"
#include "core/wellbeing/request.h"

namespace qim_app_shared::core::wellbeing {

/// The habit as a compact object.
std::string write_habit_json(const Habit& habit);
/// The goal as a compact object.
std::string write_goal_json(const Goal& goal);
/// The policy as a compact object; `day_goal` only when the policy has one,
/// `interrupted_on_start` only when set.
std::string write_policy_json(const Policy& policy);

/// The creation of `habit` with `policy` for `generation`, with a fresh
/// operation uuid; the habit and policy uuids are the records' own.
qim::Result<WellbeingRequest> habit_create_request(const std::string& generation, const Habit& habit,
                                                   const Policy& policy);

/// A change of a loaded habit: only the members given are sent; the others
/// stay as the service has them.
struct HabitPatch {
  std::string habit_uuid;
  std::int64_t expected_version = 0;
  std::string expected_revision;
  std::optional<std::string> title, question, colour, colour2, colour3;
  std::optional<std::vector<std::string>> tags;
  /// The policy written with the change, against the version and revision
  /// of the one in force (0 and empty for a policy new from its date).
  struct PolicyWrite {
    Policy policy;
    std::int64_t expected_version = 0;
    std::string expected_revision;
  };
  std::optional<PolicyWrite> policy;
};

struct HabitDelete {
  std::string habit_uuid;
  std::int64_t expected_version = 0;
  std::string expected_revision;
};

/// The write, with a fresh operation uuid.
qim::Result<WellbeingRequest> habit_write_request(const HabitPatch& patch, const std::string& generation);
qim::Result<WellbeingRequest> habit_write_request(const HabitDelete& remove, const std::string& generation);

}  // namespace qim_app_shared::core::wellbeing
