/*
 * Runs an export in a fixed order: check the range and the selection, gather the events of the
 * calendars into one list, confirm the account, then ask where to save. Since listing comes before
 * the dialog, a failed listing ends the task before the user is asked for a place. Failures go
 * back as text, while a cancelled dialog is a success with an empty outcome.
 */
#include "calendar_ics/ics_export_task.h"

#include <chrono>
#include <set>

#include "calendar_export/export_item.h"
#include "calendar_export/export_range.h"
#include "calendar_ics/ics_export.h"
#include "languages/translate.h"
#include "texts/text_ids.h"

namespace qim_app_shared::calendar_ics {

namespace ce = calendar_export;

namespace {

// Only the calendar service's calendars are exported (an external one is
// skipped), so only theirs name the file.
bool exported_calendar(const ce::ExportCalendar& calendar) { return calendar.id.rfind("external:", 0) != 0; }

}  // namespace

std::string ics_export_file_name(const std::vector<ce::ExportCalendar>& calendars) {
  // Names as the file shows them: two that differ only in characters a file
  // name cannot hold are the same name there.
  std::vector<std::string> names;
  for (const auto& calendar : calendars) {
    if (exported_calendar(calendar)) names.push_back(file_name_characters(calendar.name));
  }
  // A name a second calendar has too is told apart by a number, the
  // smallest from 2 that no calendar's name already reads as.
  std::set<std::string> taken(names.begin(), names.end());
  std::set<std::string> seen;
  std::string joined;
  for (const auto& name : names) {
    std::string shown = name;
    if (!seen.insert(name).second) {
      // The condition itself assigns the next candidate, so the body stays empty. For "Team",
      // "Team", "Team (2)" the second finds "Team (2)" taken and becomes "Team (3)", giving "Team,
      // Team (3), Team (2)".
      for (int n = 2; taken.count(shown = name + " (" + std::to_string(n) + ")"); ++n) {
      }
      // Without this a third "Team" would be given the same number as the second.
      taken.insert(shown);
    }
    joined += (joined.empty() ? "" : ", ") + shown;
  }
  return ics_file_name(joined);
}

client_task::TaskResult<ce::ExportOutcome> run_ics_export(const ce::ExportRequest& request,
                                                          const ce::ExportServices& services) {
  const auto& options = request.options;
  if (auto problem = ce::check_export_range(options.start, options.end, options.language)) {
    return tl::unexpected(*problem);
  }
  if (request.calendars.empty()) {
    return tl::unexpected(std::string(languages::translate(options.language, texts::calendar_export::tick_at_least_one)));
  }
  // The end date is inclusive, so the half-open range stops where the next day starts: an end of
  // 31 March gives the start of 1 April. Taking that day's own local start, not adding 24 hours,
  // keeps a last day of 23 or 25 hours whole.
  const ce::Date after_end{std::chrono::sys_days{options.end} + std::chrono::days{1}};
  const std::int64_t start_ms = ce::instant_ms(ce::local_day_start(options.start, options.time_zone));
  const std::int64_t end_ms = ce::instant_ms(ce::local_day_start(after_end, options.time_zone));
  const core::horlane::HorlaneClient client{request.session, std::nullopt,
                                            services.config ? services.config : core::kd_sockets::backend_config()};
  std::vector<IcsEvent> events;
  for (const auto& calendar : request.calendars) {
    if (!exported_calendar(calendar)) continue;
    auto listed = list_calendar_events(client, calendar.id, start_ms, end_ms);
    // One calendar that fails ends the whole export, so no file is written that silently lacks its
    // events.
    if (!listed) return tl::unexpected(listed.error().message);
    for (auto& e : *listed) events.push_back(std::move(e));
  }

  // Checked after the listing, during which the user may have switched accounts. A missing
  // callback counts as nobody signed in and also stops the export.
  const auto account = services.signed_in_account ? services.signed_in_account() : std::nullopt;
  if (!account || *account != request.session.user_uuid) {
    return tl::unexpected(std::string("Account changed; export cancelled."));
  }
  if (!services.dialogs) return tl::unexpected(std::string("Could not open the save dialog"));
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch()).count();
  const std::string title(languages::translate(options.language, texts::program::export_as_ics));
  const auto saved =
      save_ics_with_dialog(*services.dialogs, title, ics_export_file_name(request.calendars), events, now);
  switch (saved.kind) {
    case file_dialog::SaveOutcome::Kind::WriteFailed: return tl::unexpected(saved.error);
    case file_dialog::SaveOutcome::Kind::Cancelled: return ce::ExportOutcome{};
    case file_dialog::SaveOutcome::Kind::Written: break;
  }
  return ce::ExportOutcome{saved.path.filename().string()};
}

}  // namespace qim_app_shared::calendar_ics
