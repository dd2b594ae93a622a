/*
 * Works out from an event row which reminder listings are needed, then fetches them one after
 * another. plan_reminder_load makes the decision without calling the service;
 * load_reminder_definitions follows that plan and returns either a complete result or the first
 * error, never a partly filled one.
 */
#include "core/horlane/reminder_definitions/reminder_load.h"

#include "core/horlane/reminder_definitions/calendar_permission.h"
#include "core/horlane/row_columns/row_columns.h"

namespace qim_app_shared::core::horlane::reminder_definitions {

qim::Result<std::vector<ReminderDefinition>> list_event_reminder_definitions(
    const HorlaneClient& client, const std::string& id) {
  auto reply = horlane_call(client, "HAPI_ListEventReminderDefinitions", {id, "0", "100"}, {}, {});
  if (!reply) return tl::unexpected(reply.error());
  return decode_reminder_definitions(reply->p4);
}

ReminderLoadPlan plan_reminder_load(const Texts& row) {
  ReminderLoadPlan plan;
  plan.event_id = text_at(row, event_column::id);
  plan.calendar_id = text_at(row, event_column::calendar_id);
  plan.series_id = row.size() > event_column::series_id ? row[event_column::series_id] : std::string();
  // A row that names itself as its series has nothing to inherit, so its definitions are not
  // listed twice.
  const bool other_series = !plan.series_id.empty() && plan.series_id != plan.event_id;
  const std::string& kind = text_at(row, event_column::kind);
  // An occurrence "ev" of kind "recurrence_clone" in "series" lists only "series"; as
  // "recurrence_exception" it would list both ids.
  if (row.size() >= 6 && kind == "recurrence_clone") plan.load_own = false;
  if (kind == "special_day" && row.size() >= 20 && other_series) plan.load_own = false;
  plan.load_inherited = other_series;
  return plan;
}

qim::Result<LoadedReminderDefinitions> load_reminder_definitions(const HorlaneClient& client,
                                                                 Texts event_row) {
  const ReminderLoadPlan plan = plan_reminder_load(event_row);
  LoadedReminderDefinitions loaded;
  if (plan.load_own) {
    auto own = list_event_reminder_definitions(client, plan.event_id);
    if (!own) return tl::unexpected(own.error());
    loaded.own = std::move(*own);
  }
  auto allowed = calendar_can_manage(client, plan.calendar_id);
  if (!allowed) return tl::unexpected(allowed.error());
  loaded.group_allowed = *allowed;
  if (plan.load_inherited) {
    auto inherited = list_event_reminder_definitions(client, plan.series_id);
    if (!inherited) return tl::unexpected(inherited.error());
    loaded.inherited = std::move(*inherited);
  }
  // The row is moved only now, which is fine because the plan holds its own copies of the ids.
  loaded.event = SentEvent(std::move(event_row));
  return loaded;
}

}  // namespace qim_app_shared::core::horlane::reminder_definitions
