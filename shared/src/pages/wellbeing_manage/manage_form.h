#pragma once
// The editable copy of a habit in the manage dialog and the one patch a
// save turns it into: only what changed is sent, with the versions the
// habit (and the policy a status change edits) were loaded at.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/wellbeing/loaded_habit.h"
#include "core/wellbeing/request.h"

namespace qim_app_shared::pages::wellbeing_manage {

struct HabitManageForm {
  core::wellbeing::LoadedHabit loaded_habit;
  std::string title_text;
  std::string question_text;
  std::string colour_text;
  std::string colour2_text;
  std::string colour3_text;
  std::string icon_text;
  std::string tags_text;
  std::string status_choice;  // empty: unchanged
  std::string effective_date;
  std::string new_policy_uuid;
};

/// The form of a loaded habit; the effective date is the later of its start
/// and today in the zone of the policy in force today.
HabitManageForm new_habit_manage_form(core::wellbeing::LoadedHabit habit);

/// The non-empty trimmed lines of `text`, one tag each.
std::vector<std::string> parse_tag_lines(std::string_view text);

/// A status change's policy with the version and revision it replaces.
struct PolicyChange {
  core::wellbeing::Policy policy;
  std::int64_t expected_version = 0;
  std::string expected_revision;
};
struct InvalidChange {};
/// None (monostate) when nothing changes, the new or replacing policy, or
/// invalid (a bad status or date, or a date before today).
std::variant<std::monostate, PolicyChange, InvalidChange> status_policy_change(const HabitManageForm& form);

/// The patch of a save under data `generation` with a fresh operation uuid;
/// none when a field breaks its rule.
std::optional<core::wellbeing::WellbeingRequest> habit_patch_request(const HabitManageForm& form,
                                                                     const std::string& generation);
/// The deletion of the loaded habit.
std::optional<core::wellbeing::WellbeingRequest> habit_delete_request(const HabitManageForm& form,
                                                                      const std::string& generation);

}  // namespace qim_app_shared::pages::wellbeing_manage
