/*
 * Builds wellbeing states in memory: synced_state returns an empty one marked as synced, and the
 * add functions write into it in place. Habits and policies become records whose body is JSON text
 * put together by hand, while day and period cells are stored as ready structs. Writing the same
 * key twice replaces the stored entry.
 */
#include "pages/wellbeing/habit_cards/testing/card_fixture.h"

#include <cstdio>

namespace qim_app_shared::pages::wellbeing::testing {
namespace {

namespace wb = core::wellbeing;

// Escapes nothing, so a spec text holding a quote or backslash would break the JSON body.
std::string quoted(const std::string& s) { return "\"" + s + "\""; }

wb::Cell make_cell(const CellSpec& spec) {
  wb::Cell c;
  c.habit_uuid = spec.habit_uuid;
  c.date = spec.date;
  c.period_start = spec.date;
  // Without an end the cell covers its own date only, so start and end are equal.
  c.period_end = spec.period_end.empty() ? spec.date : spec.period_end;
  c.state = spec.state;
  c.value = spec.value;
  c.policy_uuid = spec.policy_uuid;
  c.answer_kind = spec.answer_kind;
  c.version = 1;
  return c;
}

}  // namespace

void add_habit(wb::WellbeingControllerState& state, const HabitSpec& h) {
  const std::string body = "{\"uuid\":" + quoted(h.uuid) + ",\"title\":" + quoted(h.title) +
                           ",\"question\":" + quoted(h.question) + ",\"description\":\"\",\"colour\":" + quoted(h.colour) +
                           ",\"colour2\":" + quoted(h.colour2) + ",\"colour3\":" + quoted(h.colour3) +
                           ",\"icon\":\"\",\"categories\":[],\"tags\":[],\"order\":1,\"time_of_day\":\"\",\"start_date\":" +
                           quoted(h.start_date) +
                           ",\"version\":1,\"created_at_ms\":0,\"updated_at_ms\":0,\"deleted\":false}";
  state.model.records.edit()[{"habit", h.uuid}] = wb::Record{"habit", h.uuid, 1, std::string(64, 'a'), false, "", "", body};
  // Appends without looking for the uuid, so add each habit once or it is listed twice.
  state.model.order.push_back(h.uuid);
  // Numbers new habits 1, 2, 3 in the order they are added, and keeps the number of a known one.
  state.known_habits.emplace(h.uuid, state.known_habits.size() + 1);
}

void add_policy(wb::WellbeingControllerState& state, const PolicySpec& p) {
  std::string checklist = "[";
  // The required items come first: 5 items with 3 required give c0 to c2 required, c3 and c4
  // optional.
  for (int i = 0; i < p.checklist_items; ++i) {
    if (i) checklist += ",";
    checklist += "{\"uuid\":\"c" + std::to_string(i) + "\",\"title\":\"Item\",\"required\":" +
                 (i < p.required_items ? "true" : "false") + "}";
  }
  checklist += "]";
  const std::string body =
      "{\"uuid\":" + quoted(p.uuid) + ",\"habit_uuid\":" + quoted(p.habit_uuid) + ",\"effective_from\":" +
      quoted(p.effective_from) + ",\"time_zone\":" + quoted(p.time_zone) + ",\"state\":\"active\"," +
      "\"answer\":{\"kind\":" + quoted(p.kind) + ",\"unit\":\"\",\"currency\":\"\",\"minimum\":" + quoted(p.minimum) +
      ",\"maximum\":" + quoted(p.maximum) + ",\"step\":" + quoted(p.step) + ",\"labels\":[]}," +
      "\"schedule\":{\"mode\":" + quoted(p.mode) +
      ",\"frequency\":\"daily\",\"interval\":1,\"weekdays\":[],\"month_days\":[],\"ordinal_weekdays\":[],"
      "\"year_month\":0,\"year_day\":0,\"period\":" + quoted(p.period) + ",\"metric\":\"\",\"week_start\":1}," +
      "\"goal\":{\"comparator\":" + quoted(p.comparator) + ",\"value\":" + quoted(p.goal_value) + ",\"maximum\":" +
      quoted(p.goal_maximum) + ",\"expected\":true},\"checklist\":" + checklist +
      ",\"reminders\":[],\"end\":{\"kind\":\"none\",\"date\":\"\",\"value\":\"\"},\"version\":1}";
  state.model.records.edit()[{"policy", p.uuid}] =
      wb::Record{"policy", p.uuid, 1, std::string(64, 'b'), false, p.habit_uuid, "", body};
  state.model.policy_ids[p.habit_uuid].insert(p.uuid);
}

void add_cell(wb::WellbeingControllerState& state, const CellSpec& cell) {
  state.model.cells.edit()[{cell.habit_uuid, cell.date}] = make_cell(cell);
}

void add_period(wb::WellbeingControllerState& state, const CellSpec& cell) {
  // Periods have their own map, so a day cell and a period starting on that day can exist side by
  // side.
  state.model.periods.edit()[{cell.habit_uuid, cell.date}] = make_cell(cell);
}

wb::WellbeingControllerState synced_state(std::int64_t server_now_ms) {
  wb::WellbeingControllerState state;
  state.model.generation = "gen-1";
  // Tests clear this cursor to get an unsynced model.
  state.model.sync_cursor = "c1";
  state.model.catalogue_complete = true;
  state.model.server_now_ms = server_now_ms;
  return state;
}

std::string habit_id(int n) {
  // The text is 36 characters plus the terminator. The number is written in hex: 10 gives
  // "0000000a-0000-4000-8000-000000000000".
  char buf[40];
  std::snprintf(buf, sizeof buf, "%08x-0000-4000-8000-000000000000", n);
  return buf;
}

}  // namespace qim_app_shared::pages::wellbeing::testing
