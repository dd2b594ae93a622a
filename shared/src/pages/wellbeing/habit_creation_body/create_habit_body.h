#pragma once
// The body of a habit creation as a queued request carries it: the new
// habit and its first policy, each as an object or as an array of its
// members in order. Read in one pass without building a document; values
// of unlisted members are skipped however deeply they nest.

#include <string_view>

#include "base/error.h"
#include "core/wellbeing/habit.h"
#include "core/wellbeing/policy.h"

namespace qim_app_shared::pages::wellbeing {

struct CreateHabit {
  core::wellbeing::Habit habit;
  core::wellbeing::Policy policy;
  bool operator==(const CreateHabit&) const = default;
};

/// The whole text as one body (white space around it allowed); the error
/// names the line and column at which reading stopped.
qim::Result<CreateHabit> decode_create_habit_text(std::string_view text);

}  // namespace qim_app_shared::pages::wellbeing
