#pragma once
// A wellbeing page state with habits, policies and cells written as the
// service sends them, for the card, row and detail page tests and the bench.

#include <cstdint>
#include <string>

#include "core/wellbeing/controller_state.h"

namespace qim_app_shared::pages::wellbeing::testing {

struct HabitSpec {
  std::string uuid;
  std::string title = "Walk";
  std::string question = "Did you walk?";
  std::string colour = "#3366CC";
  std::string colour2 = "#22AA44";
  std::string colour3 = "#DDDDDD";
  std::string start_date = "2020-01-01";
};

struct PolicySpec {
  std::string uuid;
  std::string habit_uuid;
  std::string effective_from = "2020-01-01";
  std::string time_zone = "Europe/Berlin";
  std::string kind = "boolean";
  std::string minimum, maximum, step;
  std::string mode = "fixed";
  std::string period;
  std::string comparator = "at_least";
  std::string goal_value = "1";
  std::string goal_maximum;
  int checklist_items = 0;
  int required_items = 0;
};

struct CellSpec {
  std::string habit_uuid;
  std::string date;
  std::string state = "success";
  std::string value;
  std::string answer_kind;
  std::string policy_uuid;
  std::string period_end;  // for period cells
};

/// The service time of 2026-03-05 12:00 UTC.
inline constexpr std::int64_t kMarch5Noon = 1'772'712'000'000;

/// Adds the habit (live record, in the model's order).
void add_habit(core::wellbeing::WellbeingControllerState& state, const HabitSpec& habit);
/// Adds the policy and lists it under its habit.
void add_policy(core::wellbeing::WellbeingControllerState& state, const PolicySpec& policy);
void add_cell(core::wellbeing::WellbeingControllerState& state, const CellSpec& cell);
/// A period cell keyed by its start `cell.date`, running to `cell.period_end`.
void add_period(core::wellbeing::WellbeingControllerState& state, const CellSpec& cell);
/// A state whose model is synced, at `server_now_ms`, showing today's view.
core::wellbeing::WellbeingControllerState synced_state(std::int64_t server_now_ms = kMarch5Noon);

/// A habit uuid for a number.
std::string habit_id(int n);

}  // namespace qim_app_shared::pages::wellbeing::testing
