/*
 * Finds the settings record in the model and decodes its body into a Settings value.
 * model_settings chains the other two, from uuid to live record to settings, and gives nothing at
 * whichever step fails.
 */
#include "core/wellbeing/wellbeing_settings.h"

#include "core/wellbeing/json_fields.h"

namespace qim_app_shared::core::wellbeing {

// The pointer leads into `records`, so it is good only while that map stays alive and unchanged.
const Record* find_live_record(const RecordMap& records, const std::string& kind, const std::string& uuid) {
  auto found = records.find(RecordKey{kind, uuid});
  if (found == records.end() || found->second.deleted) return nullptr;
  return &found->second;
}

std::optional<Settings> decode_wellbeing_settings(const Record& record) {
  if (record.deleted) return std::nullopt;
  const auto kind = json_text_kind(record.body);
  if (!kind || (*kind != JsonReader::Kind::Object && *kind != JsonReader::Kind::Array)) return std::nullopt;
  Settings s;
  // Null and absence are told apart: "categories": null reads as an empty list, while a body
  // without categories is refused. reflection_reminder alone may be left out.
  const MemberRule members[] = {
      {"time_zone", Absent::Fails, Null::Fails, into(s.time_zone)},
      {"week_start", Absent::Fails, Null::Fails, into(s.week_start)},
      {"categories", Absent::Fails, Null::Default, into_one(s.categories, read_category_list)},
      {"habit_order", Absent::Fails, Null::Default, into(s.habit_order)},
      {"quiet_hours", Absent::Fails, Null::Fails, into_one(s.quiet_hours, read_quiet_hours)},
      {"view", Absent::Fails, Null::Fails, into(s.view)},
      {"notification_privacy", Absent::Fails, Null::Fails, into(s.notification_privacy)},
      {"reflection_reminder", Absent::Default, Null::Default, into_one(s.reflection_reminder, read_reminder)},
      {"version", Absent::Fails, Null::Fails, into(s.version)},
  };
  if (!read_whole(record.body, [&](JsonReader& r) { return read_record(r, members); })) return std::nullopt;
  return s;
}

std::optional<Settings> model_settings(const WellbeingCache& model) {
  if (!model.settings_uuid) return std::nullopt;
  const Record* record = find_live_record(model.records.get(), "settings", *model.settings_uuid);
  // The record carries its own kind besides the one in its key, so both have to say "settings".
  if (!record || record->kind != "settings") return std::nullopt;
  return decode_wellbeing_settings(*record);
}

}  // namespace qim_app_shared::core::wellbeing
