#include "core/horlane/reminder_definitions/reminder_sets.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/calendar_copy/copy_file/copy_path.h"

namespace qim_app_shared::core::horlane::reminder_definitions {

namespace copy = qim_app_shared::core::calendar_copy;

namespace {

// Read as the save reads a version it raises: an optional sign and digits;
// anything else counts as 0.
std::int64_t version_number(const std::string& text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return 0;
  return value;
}

}  // namespace

copy::KeptReminderSet reminder_set_of(const std::string& version_text, const std::vector<ReminderDefinition>& all) {
  const bool notifies =
      std::any_of(all.begin(), all.end(), [](const ReminderDefinition& d) { return d.delivery == "notification"; });
  return {version_number(version_text), notifies};
}

qim::Result<void> note_reminder_set(const std::string& account, const std::string& event_id,
                                    copy::KeptReminderSet set) {
  auto path = copy::calendar_copy_path(account);
  if (!path) return qim::fail(path.error());
  return copy::keep_reminder_set(*path, event_id, set);
}

bool due_predates_set(const copy::KeptReminderSet& set, std::int64_t revision) {
  if (revision <= set.version) return true;
  // The set raised the version by one; a set that left nothing to notify
  // makes no reminder at that revision, only a later change does.
  return !set.notifies && set.version < std::numeric_limits<std::int64_t>::max() && revision <= set.version + 1;
}

bool due_reminder_outdated(const std::string& account, const std::string& event_id, std::int64_t revision) {
  if (account.empty() || event_id.empty()) return false;
  auto path = copy::calendar_copy_path(account);
  if (!path) return false;
  auto set = copy::kept_reminder_set(*path, event_id);
  if (!set || !*set) return false;
  return due_predates_set(**set, revision);
}

}  // namespace qim_app_shared::core::horlane::reminder_definitions
