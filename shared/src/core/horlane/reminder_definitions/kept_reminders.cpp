/*
 * Keeps a local copy of an event's reminder definitions and of the group-reminder right, and falls
 * back on it when the service gives no answer. A successful load is written out under the event,
 * series and calendar ids that its load plan names; the fallback derives the same plan from the
 * event row and so looks under the same ids. Definitions are flattened to text rows for the copy
 * and go through the service-row decoder on the way back.
 */
#include "core/horlane/reminder_definitions/kept_reminders.h"

#include "core/calendar_copy/copy_file/copy_path.h"
#include "core/calendar_copy/copy_file/reminder_copy.h"
#include "core/kdSockets/service_error.h"

namespace qim_app_shared::core::horlane::reminder_definitions {
namespace {

namespace copy = qim_app_shared::core::calendar_copy;
namespace column = stored_reminder_column;

// A kept definition: its id, then the six texts it is sent with.
constexpr std::size_t kKeptColumns = 7;
// The texts of a stored row the service lists; the rest stay empty.
constexpr std::size_t kStoredColumns = 12;

// The column order written here, id first and then the service texts, is what definitions_of reads
// back by position; the two must change together.
copy::KeptReminderRows kept_rows_of(const std::vector<ReminderDefinition>& list) {
  copy::KeptReminderRows rows;
  for (const auto& d : list) {
    std::vector<std::string> row{d.definition_uuid};
    for (auto& text : d.to_service_row()) row.push_back(std::move(text));
    rows.push_back(std::move(row));
  }
  return rows;
}

// Read back as the service's rows are, with the same checks: a damaged file
// yields nothing rather than a reminder no one made.
std::optional<std::vector<ReminderDefinition>> definitions_of(const copy::KeptReminderRows& rows) {
  std::vector<std::vector<std::string>> stored;
  for (const auto& row : rows) {
    // Checked before indexing: one row of the wrong width discards the whole list, so a partial
    // set is never passed off as complete.
    if (row.size() != kKeptColumns) return std::nullopt;
    std::vector<std::string> s(kStoredColumns);
    s[column::definition_uuid] = row[0];
    s[column::audience] = row[1];
    s[column::delivery] = row[2];
    s[column::offset] = row[3];
    s[column::special_day_offset] = row[4];
    s[column::special_day_minute] = row[5];
    s[column::importance] = row[6];
    stored.push_back(std::move(s));
  }
  auto decoded = decode_reminder_definitions(stored);
  if (!decoded) return std::nullopt;
  return std::move(*decoded);
}

// A failed read, an id with nothing kept and rows that do not decode all come back as nullopt;
// callers cannot tell them apart.
std::optional<std::vector<ReminderDefinition>> kept_list(const std::filesystem::path& path, const std::string& id) {
  auto rows = copy::kept_event_reminders(path, id);
  if (!rows || !*rows) return std::nullopt;
  return definitions_of(**rows);
}

// Other failures do not count, so an answer such as a refusal reaches the caller instead of being
// hidden behind an older copy.
bool no_answer(const qim::Error& error) {
  const auto cause = kd_sockets::service_error(error).cause;
  return cause == kd_sockets::FailureCause::Network || cause == kd_sockets::FailureCause::Unavailable;
}

}  // namespace

// Errors carry the address of this object as their kind, so it needs static lifetime.
const qim::ErrorKind kRemindersNeverKept{"reminders never kept"};

// Writes up to three entries and stops at the first failure; those already written stay. Inherited
// definitions go under the series id, apart from the event's own.
qim::Result<void> keep_loaded_reminders(const std::string& account, const LoadedReminderDefinitions& loaded) {
  auto path = copy::calendar_copy_path(account);
  if (!path) return qim::fail(path.error());
  const ReminderLoadPlan plan = plan_reminder_load(loaded.event.row());
  if (plan.load_own) {
    if (auto ok = copy::keep_event_reminders(*path, plan.event_id, kept_rows_of(loaded.own)); !ok) return ok;
  }
  if (plan.load_inherited) {
    if (auto ok = copy::keep_event_reminders(*path, plan.series_id, kept_rows_of(loaded.inherited)); !ok) return ok;
  }
  return copy::keep_group_reminder_right(*path, plan.calendar_id, loaded.group_allowed);
}

qim::Result<void> keep_event_reminders(const std::string& account, const std::string& event_id,
                                       const std::vector<ReminderDefinition>& own) {
  auto path = copy::calendar_copy_path(account);
  if (!path) return qim::fail(path.error());
  return copy::keep_event_reminders(*path, event_id, kept_rows_of(own));
}

qim::Result<void> keep_group_reminder_right(const std::string& account, const std::string& calendar_id,
                                            bool allowed) {
  auto path = copy::calendar_copy_path(account);
  if (!path) return qim::fail(path.error());
  return copy::keep_group_reminder_right(*path, calendar_id, allowed);
}

// All or nothing: if any part the plan asks for is missing, the result is nullopt rather than a
// list that looks complete.
std::optional<LoadedReminderDefinitions> kept_reminder_definitions(const std::string& account, Texts event_row) {
  auto path = copy::calendar_copy_path(account);
  if (!path) return std::nullopt;
  const ReminderLoadPlan plan = plan_reminder_load(event_row);
  LoadedReminderDefinitions kept;
  if (plan.load_own) {
    auto own = kept_list(*path, plan.event_id);
    if (!own) return std::nullopt;
    kept.own = std::move(*own);
  }
  auto allowed = copy::kept_group_reminder_right(*path, plan.calendar_id);
  // The outer test catches a failed read, the inner one a right never kept. A kept "false" passes
  // both and is returned as false.
  if (!allowed || !*allowed) return std::nullopt;
  kept.group_allowed = **allowed;
  if (plan.load_inherited) {
    auto inherited = kept_list(*path, plan.series_id);
    if (!inherited) return std::nullopt;
    kept.inherited = std::move(*inherited);
  }
  kept.event = SentEvent(std::move(event_row));
  return kept;
}

qim::Result<LoadedReminderDefinitions> load_or_kept_reminder_definitions(const HorlaneClient& client,
                                                                         Texts event_row) {
  const std::string& account = client.credentials.user_uuid;
  // The row is not moved here because the fallback below still needs it.
  auto loaded = load_reminder_definitions(client, event_row);
  if (loaded) {
    // Not kept, the editor only has less to offer offline; the load stands.
    qim::ignore_result(keep_loaded_reminders(account, *loaded));
    return loaded;
  }
  if (!no_answer(loaded.error())) return loaded;
  if (auto kept = kept_reminder_definitions(account, std::move(event_row))) return std::move(*kept);
  // Only the kind is replaced; the rest of the load's error is passed on, so the caller still sees
  // why the service could not be reached.
  qim::Error never_kept = std::move(loaded.error());
  never_kept.kind = &kRemindersNeverKept;
  return tl::unexpected(std::move(never_kept));
}

qim::Result<LoadedReminderDefinitions> load_or_kept_reminder_definitions(const HorlaneClient& client,
                                                                         const SentEvent& event) {
  return load_or_kept_reminder_definitions(client, event.row());
}

}  // namespace qim_app_shared::core::horlane::reminder_definitions
