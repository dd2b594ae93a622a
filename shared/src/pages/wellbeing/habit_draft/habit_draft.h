#pragma once
// The editable form of a new habit: a complete habit and its first policy,
// edited in place by the dialogs, plus the form fields that only the
// build step reads. Building never changes the draft.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/wellbeing/habit.h"
#include "core/wellbeing/policy.h"

namespace qim_app_shared::pages::wellbeing {

struct HabitDraft {
  core::wellbeing::Habit habit;
  core::wellbeing::Policy policy;
  std::string goal_comparator = "record_only";
  std::string target;
  std::string upper_target;
  std::string rating_minimum = "0";
  std::string rating_maximum = "10";
  std::string rating_step = "1";
  std::string checklist_text;
  std::vector<std::int64_t> selected_weekdays = {1, 2, 3, 4, 5, 6, 7};
  std::string frequency = "daily";
  std::string weekly_quota = "2";
};

/// A daily yes/no habit starting on `start_date` ("%Y-%m-%d") in `time_zone`,
/// with fresh random habit and policy uuids.
HabitDraft new_habit_draft(const std::string& start_date, const std::string& time_zone);

/// The habit and policy the draft describes, or none when any rule fails
/// (no reason: each dialog shows its own sentence).
std::optional<std::pair<core::wellbeing::Habit, core::wellbeing::Policy>> build_habit_draft(const HabitDraft& draft);

/// Deep copies sharing nothing with their source.
core::wellbeing::Habit clone_habit(const core::wellbeing::Habit& habit);
core::wellbeing::Policy clone_habit_policy(const core::wellbeing::Policy& policy);

}  // namespace qim_app_shared::pages::wellbeing
