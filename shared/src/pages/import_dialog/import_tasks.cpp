/*
 * Produces the results that the import dialog applies: calendar lists, a finished or cancelled
 * job, Google sources or a failure. The saved ledger, looked up by the session's user id, is the
 * state these tasks share. The load only reads it to learn whether Resume applies, the cancel
 * rewrites it under the import lock, and `import_failure` reads it again so that a failure's text
 * fits what is saved at that moment. Expected errors come back as values, and each step returns at
 * the first one.
 */
#include "pages/import_dialog/import_tasks.h"

#include <algorithm>

#include "base/ascii_case.h"
#include "base/unicode_space.h"
#include "calendar_import/import_error.h"
#include "calendar_import/import_upload.h"
#include "core/calendar_management/calendar_list_tasks.h"
#include "core/civil_time/zone_time.h"
#include "core/horlane/calendar.h"
#include "core/horlane/client.h"
#include "core/horlane/import/import_requests.h"
#include "core/horlane/listing.h"
#include "core/kdSockets/runtime_services.h"
#include "external_calendars/google/google_calendars.h"
#include "external_calendars/google/oauth_callback.h"
#include "external_calendars/local_id.h"
#include "languages/placeholders.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::import_dialog {
namespace {

namespace hl = core::horlane;
namespace ci = calendar_import;
namespace google = external_calendars::google;

// A storage that answers is holding something it cannot give back as a
// ledger of this account; without storage there is nothing to discard.
bool ledger_unreadable(const qim::Error& error) { return error.message != "Import storage unavailable"; }

// Reads the ledger again through `import_failure`, so a step that fails after the ledger was saved
// still gets the Resume hint when that ledger is resumable.
ImportDialogResult failure(const std::string& owner, const qim::Error& error) {
  return import_failure(owner, ci::import_error_text(error));
}

// Gives the import permit back on every way out of a scope. Create it only after `try_acquire`
// succeeded, otherwise it releases a permit that another import holds.
struct PermitRelease {
  ~PermitRelease() { ci::calendar_import_lock().release(); }
};

}  // namespace

bool calendar_grants_write(const Calendar& calendar) {
  const std::string role = qim::ascii_lower(std::string(qim::trim_unicode_space(calendar.role)));
  return role == "owner" || role == "admin" || role == "writer";
}

// Merging comes before filtering, so an own calendar hides a shared one with the same id even when
// the own one is then dropped as inactive or read-only.
std::vector<Calendar> import_destinations(const std::vector<Calendar>& own, const std::vector<Calendar>& shared) {
  std::vector<Calendar> merged = own;
  std::vector<std::string> merged_ids;
  for (const auto& calendar : merged) merged_ids.push_back(calendar.id);
  for (const auto& calendar : shared) {
    if (std::find(merged_ids.begin(), merged_ids.end(), calendar.id) != merged_ids.end()) continue;
    merged.push_back(calendar);
    // Recording the id here also drops repeats within the shared list: own {A} with shared {A, B,
    // B} gives A, B, with A taken from the own list.
    merged_ids.push_back(calendar.id);
  }
  std::vector<Calendar> kept;
  for (auto& calendar : merged) {
    if (!calendar_grants_write(calendar) || !calendar.active || calendar.kind == "resource") continue;
    if (calendar.id.starts_with("external:")) continue;
    kept.push_back(std::move(calendar));
  }
  return kept;
}

std::vector<ImportSourceCalendar> import_sources(const std::vector<external_calendars::ExternalCalendar>& rows) {
  std::vector<ImportSourceCalendar> out;
  for (const auto& row : rows) {
    // Any source other than Device is treated as Google, so a new kind of external calendar needs
    // its own case here and in `source_local_id`.
    out.push_back({row.account, row.remote_id, row.name, row.color_hex,
                   row.source == external_calendars::ExternalCalendarSource::Device ? ImportSourceCalendar::Kind::Device
                                                                                   : ImportSourceCalendar::Kind::Google});
  }
  return out;
}

std::string source_local_id(const ImportSourceCalendar& source) {
  const auto kind = source.kind == ImportSourceCalendar::Kind::Device ? external_calendars::ExternalKind::Device
                                                                      : external_calendars::ExternalKind::Google;
  return external_calendars::external_local_id(kind, "calendar", source.account, source.calendar_id);
}

bool ledger_resumable(const ImportLedger& ledger) { return !ledger.job || ledger.job->status == "open"; }

ImportDialogResult load_import_calendars(const core::kd_core::SessionSnapshot& session,
                                         const external_calendars::ExternalCalendarStore& store) {
  // The local store is read first, so its failure ends the load before a request goes to the
  // service. A failure in any later step also fails the whole load; no partial lists are returned.
  auto external = store.list_calendars();
  if (!external) return ImportFailure{ci::import_error_text(external.error())};
  CalendarData data;
  data.sources = import_sources(*external);

  const hl::HorlaneClient client = hl::horlane_client(session);
  auto own = hl::list_own_calendars(client);
  if (!own) return ImportFailure{ci::import_error_text(own.error())};
  auto shared = hl::list_all_shared_calendars(client);
  if (!shared) return ImportFailure{ci::import_error_text(shared.error())};
  data.destinations = import_destinations(*own, *shared);

  auto zone = hl::horlane_get_working_time_zone(client);
  if (!zone) return ImportFailure{ci::import_error_text(zone.error())};
  // The zone's name must resolve here as well, so a result that reaches the dialog carries a zone
  // `find_zone` knows.
  if (!core::civil_time::find_zone(zone->first)) return ImportFailure{"failed to parse timezone"};
  data.working_time_zone = zone->first;

  auto ledger = ImportLedger::load(session.user_uuid);
  if (!ledger) return ImportFailure{ci::import_error_text(ledger.error()), false, ledger_unreadable(ledger.error())};
  // Having no ledger is not an error: the first test stops before the dereference and leaves
  // `resumable` false.
  data.resumable = *ledger && ledger_resumable(**ledger);
  return data;
}

ImportFailure import_failure(const std::string& owner, std::string text) {
  auto ledger = ImportLedger::load(owner);
  // The caller's text stays the one shown; the ledger's own error only decides the last flag,
  // which is false when storage is unavailable.
  if (!ledger) return ImportFailure{std::move(text), false, ledger_unreadable(ledger.error())};
  if (!*ledger || !ledger_resumable(**ledger)) return ImportFailure{std::move(text)};
  return ImportFailure{
      languages::fill_named_placeholder(languages::ui_text(texts::calendar_import::error_resume_safely_continues),
                                        "{error}", text),
      true};
}

ImportDialogResult import_job_task(ci::ImportJobRequest request) {
  // Copied out first, because the request is moved into the job on the next line.
  const std::string owner = request.session.user_uuid;
  ci::ImportJobOutcome outcome = ci::calendar_import_outcome(std::move(request));
  return std::visit(
      [&](auto&& value) -> ImportDialogResult {
        using V = std::decay_t<decltype(value)>;
        // Only a failed job needs the ledger lookup; the other outcomes are already dialog results
        // and pass through unchanged.
        if constexpr (std::is_same_v<V, ci::ImportFailed>) {
          return import_failure(owner, std::move(value.message));
        } else {
          return std::move(value);
        }
      },
      std::move(outcome));
}

ImportDialogResult run_import_cancel_task(const core::kd_core::SessionSnapshot& session) {
  const std::string owner = session.user_uuid;
  // A refusal returns before `PermitRelease` exists, so the permit stays with the import that is
  // running.
  if (!ci::calendar_import_lock().try_acquire())
    return import_failure(owner, languages::ui_text(texts::program::wait_for_the_current));
  std::optional<hl::CalendarImportJob> checkpoint;
  {
    // The inner block ends the permit's hold before the calendar lists are refreshed; its early
    // returns release it too.
    PermitRelease release;
    if (auto ok = ci::ensure_import_account(owner); !ok) return failure(owner, ok.error());
    auto stored = ImportLedger::load(owner);
    if (!stored) return ImportFailure{ci::import_error_text(stored.error()), false, ledger_unreadable(stored.error())};
    if (!*stored) return ImportFailure{languages::ui_text(texts::program::no_unfinished_import)};
    ImportLedger ledger = std::move(**stored);
    ledger.cancel_requested = true;
    // The wish to cancel is stored before the first request, so it survives a failure of that
    // request.
    if (auto ok = ImportLedger::save_progress(ledger); !ok) return failure(owner, ok.error());
    const hl::HorlaneClient client = hl::horlane_client(session);
    // Without a job there is no import id to cancel, so the stored begin request is sent first to
    // obtain one.
    auto state = ledger.job ? hl::horlane_get_calendar_import(client, ledger.job->import_uuid)
                            : hl::horlane_begin_calendar_import(client, ledger.begin);
    if (!state) return failure(owner, state.error());
    if (auto ok = ledger.apply_checkpoint(*state); !ok) return failure(owner, ok.error());
    if (auto ok = ImportLedger::save_progress(ledger); !ok) return failure(owner, ok.error());
    // A job that has already ended gets no cancel request; its state is reported as it stands, so
    // a second cancel succeeds too.
    if (state->status == "open") {
      auto cancelled = ci::cancel_calendar_import(client, ledger);
      if (!cancelled) return failure(owner, cancelled.error());
      checkpoint = *cancelled;
    } else {
      checkpoint = *state;
    }
  }
  // `checkpoint` is set here, since both branches fill it and the other paths have returned.
  ImportImported imported{*checkpoint, std::nullopt};
  auto lists = core::calendar_management::refresh_calendar_lists(
      core::calendar_management::calendar_list_account(session), session);
  // A failed refresh leaves `lists` empty and does not turn the finished cancel into a failure.
  if (lists) imported.lists = std::move(*lists);
  return imported;
}

qim::Result<std::vector<ImportSourceCalendar>> list_google_import_sources(const google::GoogleConsentSettings& settings) {
  auto access = google::connect_google_account(settings);
  if (!access) return tl::unexpected(access.error());
  auto calendars = google::google_list_calendars(*access);
  if (!calendars) return tl::unexpected(calendars.error());
  std::vector<ImportSourceCalendar> out;
  for (const auto& c : *calendars) {
    out.push_back({access->account, c.id, c.name, c.color_hex, ImportSourceCalendar::Kind::Google});
  }
  return out;
}

ImportDialogResult google_source_choice_task(google::GoogleConsentSettings settings,
                                             std::shared_ptr<google::ConsentCancel> cancel) {
  settings.cancel = cancel;
  auto listed = list_google_import_sources(settings);
  // Checked before the listing's result, so a cancel wins over both an error it caused and a
  // listing that finished anyway. A null `cancel` is allowed.
  if (cancel && cancel->cancelled()) return ImportFailure{google::kCalendarAuthorizationCancelled};
  if (!listed) return ImportFailure{ci::import_error_text(listed.error())};
  return SourceCalendars{std::move(*listed), false};
}

qim::Result<void> discard_saved_import(const std::string& owner) {
  return ImportLedger::remove(owner);
}

}  // namespace qim_app_shared::pages::import_dialog
