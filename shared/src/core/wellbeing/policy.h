#pragma once
// One set of rules a habit is measured under, in force from its effective
// date until the habit's next policy takes over.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/wellbeing/policy_terms.h"
#include "core/wellbeing/protocol.h"
#include "core/wellbeing/reminder.h"

namespace qim_app_shared::core::wellbeing {

struct ChecklistItem {
  std::string uuid;
  std::string title;
  bool required = false;
  bool operator==(const ChecklistItem&) const = default;
};

struct EndCondition {
  std::string kind;  // "none", "date" or a kind carried unchanged
  std::string date;
  std::string value;
  bool operator==(const EndCondition&) const = default;
};

struct Policy {
  std::string uuid;
  std::string habit_uuid;
  std::string effective_from;
  std::string time_zone;
  std::string state;
  Answer answer;
  Schedule schedule;
  Goal goal;
  std::optional<Goal> day_goal;
  std::vector<ChecklistItem> checklist;
  std::vector<Reminder> reminders;
  EndCondition end;
  std::int64_t version = 0;
  bool interrupted_on_start = false;
  bool operator==(const Policy&) const = default;
};

/// Null gives an empty list.
qim::Result<std::vector<ChecklistItem>> decode_checklist(kd_sockets::JsonReader& reader);
/// Null gives an empty list.
qim::Result<std::vector<Reminder>> decode_reminder_list(kd_sockets::JsonReader& reader);
qim::Result<EndCondition> decode_end_condition(kd_sockets::JsonReader& reader);
/// A policy object or array at the reader's position.
qim::Result<Policy> decode_habit_policy_text(kd_sockets::JsonReader& reader);
/// The policy in a live record's body; failure without description.
qim::Result<Policy> decode_habit_policy(const Record& record);

}  // namespace qim_app_shared::core::wellbeing
