#pragma once
// The JSON writers of a new habit and its policy, and the request that
// creates both. Every object is written with its members in byte order of
// their keys; integers are signed 64-bit, decimals travel as texts.

#include <string>

#include "base/error.h"
#include "core/wellbeing/habit.h"
#include "core/wellbeing/policy.h"
#include "core/wellbeing/request.h"

namespace qim_app_shared::pages::wellbeing {

/// The habit as a compact object.
std::string write_habit_json(const core::wellbeing::Habit& habit);
/// The goal as a compact object.
std::string write_goal_json(const core::wellbeing::Goal& goal);
/// The policy as a compact object; `day_goal` only when the policy has one,
/// `interrupted_on_start` only when set.
std::string write_policy_json(const core::wellbeing::Policy& policy);

/// HAPI_CreateWellbeingHabit for `generation` with a fresh operation uuid;
/// the habit and policy uuids are the records' own.
qim::Result<core::wellbeing::WellbeingRequest> build_create_habit_request(const std::string& generation,
                                                                          const core::wellbeing::Habit& habit,
                                                                          const core::wellbeing::Policy& policy);

}  // namespace qim_app_shared::pages::wellbeing
