#include "core/wellbeing/affirmation_reconciliation.h"

#include <date/date.h>
#include <date/tz.h>

#include "core/wellbeing/affirmation_selection.h"
#include "core/wellbeing/affirmation_text_keys.h"
#include "core/wellbeing/entry_id.h"
#include "core/wellbeing/zone.h"
#include "core/wellbeing/unusable_reply_code.h"

namespace qim_app_shared::core::wellbeing {
namespace {

const Record* only_of_kind(const WellbeingResponse& response, const char* kind, bool& repeated) {
  const Record* found = nullptr;
  for (const auto& r : response.records) {
    if (r.kind != kind) continue;
    if (found) repeated = true;
    found = &r;
  }
  return found;
}

std::optional<std::string> zone_today(const std::string& zone_name, std::int64_t at_ms) {
  const date::time_zone* zone = find_policy_zone(zone_name);
  if (!zone) return std::nullopt;
  try {
    const date::sys_seconds at{date::floor<std::chrono::seconds>(std::chrono::milliseconds(at_ms))};
    return date::format("%F", date::floor<date::days>(zone->to_local(at)));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<std::string> reconcile_affirmations(AffirmationSectionState& section, const std::string& account,
                                                  const std::string& generation, const WellbeingResponse& response) {
  const std::string refused = kUnusableReplyCode;
  if (response.generation != generation) return refused;
  bool repeated = false;
  const Record* record = only_of_kind(response, "affirmations", repeated);
  if (!record || repeated) return refused;
  if (record->uuid != derive_entry_uuid(account, "affirmations", "", "")) return refused;
  if (record->deleted || !record->parent_uuid.empty() || !record->date.empty() || record->version < 0 ||
      record->revision.empty() != (record->version == 0)) {
    return refused;
  }
  kd_sockets::JsonReader reader(record->body);
  auto config = decode_affirmation_config(reader);
  if (!config || !reader.expect_end() || config->version != record->version ||
      validate_affirmation_config(*config)) {
    return refused;
  }
  for (auto& reminder : config->reminders) {
    if (reminder.weekdays.empty()) reminder.weekdays = {1, 2, 3, 4, 5, 6, 7};
  }
  auto today = zone_today(config->time_zone, response.server_now_ms);
  if (!today) return refused;
  AffirmationView view;
  if (!config->texts.empty()) view.text_index = 0;
  if (!config->reminders.empty()) view.reminder_index = 0;
  view.config = std::move(*config);
  view.revision = record->revision;
  view.version = record->version;
  view.today = std::move(*today);

  std::optional<AffirmationSelection> selection;
  const Record* chosen = only_of_kind(response, "affirmation_selection", repeated);
  if (repeated) return refused;
  if (chosen) {
    auto s = decode_affirmation_selection(account, view, *chosen);
    if (!s) return s.error();
    selection = std::move(*s);
  }
  assign_affirmation_text_keys(section, view.config);
  section.view = std::move(view);
  section.selection = std::move(selection);
  section.affirmations_dirty = false;
  return std::nullopt;
}

}  // namespace qim_app_shared::core::wellbeing
