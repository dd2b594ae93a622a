#pragma once
// The account's wellbeing settings as the cache keeps them: a record of
// kind "settings" whose body is read whole or not at all. Every reader
// treats settings that do not read exactly like settings that are missing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/wellbeing/record_map.h"
#include "core/wellbeing/reminder.h"
#include "core/wellbeing/settings_records.h"
#include "core/wellbeing/wellbeing_cache.h"

namespace qim_app_shared::core::wellbeing {

struct Settings {
  std::string time_zone;
  std::int64_t week_start = 0;  // 1 Monday ... 7 Sunday, unchecked
  std::vector<Category> categories;
  std::vector<std::string> habit_order;
  QuietHours quiet_hours;
  std::string view;
  std::string notification_privacy;
  std::optional<Reminder> reflection_reminder;
  std::int64_t version = 0;
  bool operator==(const Settings&) const = default;
};

/// The record stored under (kind, uuid) unless it is marked deleted.
const Record* find_live_record(const RecordMap& records, const std::string& kind, const std::string& uuid);

/// The settings of a record's body (an object, or an array of its nine
/// members in order); none for a deleted record or any rule broken.
std::optional<Settings> decode_wellbeing_settings(const Record& record);

/// The model's live settings record, read; none when absent or unreadable.
std::optional<Settings> model_settings(const WellbeingCache& model);

}  // namespace qim_app_shared::core::wellbeing
