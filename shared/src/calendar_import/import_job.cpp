/*
 * Runs one calendar import from the user's choices to an outcome value. A new import collects
 * records, has them reviewed, may stop for confirmation, then builds a ledger with its batches and
 * hands it to common_tail; a resume goes there directly without one. common_tail takes the
 * process-wide permit, runs the upload, and afterwards refreshes the calendar lists. Failures come
 * back as ImportFailed with the error's display text.
 */
#include "calendar_import/import_job.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "base/unicode_space.h"
#include "calendar_import/canonical_records.h"
#include "calendar_import/google_import_pages.h"
#include "calendar_import/google_import_source.h"
#include "calendar_import/import_error.h"
#include "calendar_import/imported_ids.h"
#include "core/calendar_management/calendar_list_tasks.h"
#include "core/civil_time/zone_time.h"
#include "core/kdSockets/uuid.h"
#include "core/tdirectory/client/directory_client.h"
#include "external_calendars/google/google_calendars.h"
#include "external_calendars/google/google_tokens.h"
#include "languages/translate.h"
#include "languages/translate_count.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::calendar_import {
namespace {

namespace google = external_calendars::google;
using core::kd_sockets::uuid_v4;

ImportJobOutcome failed(const qim::Error& error) { return ImportFailed{import_error_text(error)}; }
ImportJobOutcome failed(std::string message) { return ImportFailed{std::move(message)}; }

// Gives the permit back however the scope is left. It may be created only after try_acquire
// succeeded, or it would free a permit that another import holds.
struct PermitRelease {
  ~PermitRelease() { calendar_import_lock().release(); }
};

// Upload under the permit. A cancel asked for while the upload ran is kept
// in the ledger even when the upload then failed, so that the next Resume
// or Cancel ends the import at the service.
ImportJobOutcome common_tail(ImportJobRequest& request, std::optional<ImportLedger> ledger,
                             std::optional<bool> repeats) {
  // A second import is turned away at once instead of waiting for the first.
  if (!calendar_import_lock().try_acquire()) return failed("A calendar import is already running");
  // Declared outside the block so that the result outlives the permit, which covers the upload and
  // the cancel mark but not the list refresh.
  qim::Result<core::horlane::CalendarImportJob> uploaded;
  {
    PermitRelease release;
    const std::string owner = request.session.user_uuid;
    uploaded = run_import_upload(request.session, std::move(ledger), *request.cancel, *request.progress);
    if (!uploaded && request.cancel->load()) {
      auto stored = ImportLedger::load(owner);
      if (!stored) {
        // Both failures are reported: the upload's text stays in front and the storage failure
        // becomes its cause.
        uploaded = tl::unexpected(import_error_with_cause(import_error_text(uploaded.error()), stored.error()));
      } else if (*stored && (!(*stored)->job || (*stored)->job->status == "open")) {
        (*stored)->cancel_requested = true;
        // The progress record alone is rewritten; the batches in the ledger record have not
        // changed.
        if (auto saved = ImportLedger::save_progress(**stored); !saved) {
          uploaded = tl::unexpected(import_error_with_cause(import_error_text(uploaded.error()), saved.error()));
        }
      }
    }
  }
  if (!uploaded) return failed(uploaded.error());
  if (uploaded->status == "complete") {
    // What a file import carried is kept so that the same file is not
    // imported twice; the import itself succeeded whether or not this does.
    if (auto stored = ImportLedger::load(request.session.user_uuid); stored && *stored) {
      (void)remember_imported_ids(**stored);
    }
  }
  // `lists` starts absent and stays so when the refresh fails; the import is still reported as
  // done.
  ImportImported imported{*uploaded, std::nullopt, repeats};
  auto lists = core::calendar_management::refresh_calendar_lists(
      core::calendar_management::calendar_list_account(request.session), request.session);
  if (lists) imported.lists = std::move(*lists);
  return imported;
}

// The steps depend on each other: the token opens the calendar list, the list supplies the zone,
// and the events are fetched once that zone is known to be usable.
qim::Result<std::vector<ImportSourceEvent>> read_google_records(const ImportSourceCalendar& source) {
  if (source.kind == ImportSourceCalendar::Kind::Device) return qim::fail("Device calendars are available on Android");
  auto access = google::google_access_token(source.account);
  if (!access) return tl::unexpected(access.error());
  auto calendars = google::google_list_calendars(*access);
  if (!calendars) return tl::unexpected(calendars.error());
  const google::GoogleCalendarInfo* entry = nullptr;
  for (const auto& c : *calendars) {
    if (c.id == source.calendar_id) entry = &c;
  }
  // The list is fetched afresh, so a calendar removed or unshared since it was chosen is caught
  // here.
  if (!entry) return qim::fail("Google source calendar is no longer readable");
  const NamedZone calendar_zone{core::civil_time::find_zone(entry->time_zone), entry->time_zone};
  // Checked before the events are read, because the recurrence code dereferences this pointer for
  // events that fall back to the calendar's zone.
  if (!calendar_zone.zone) return qim::fail("failed to parse timezone");
  auto items = read_google_import_items(*access, source.calendar_id);
  if (!items) return tl::unexpected(items.error());
  return read_google_import_source(std::move(*items), calendar_zone);
}

}  // namespace

CalendarImportLock& calendar_import_lock() {
  // A function-local static is initialised once even if several threads arrive together, and all
  // callers share it.
  static CalendarImportLock lock;
  return lock;
}

std::string import_count_text(languages::TextId text, std::uint64_t count) {
  const auto language = languages::frame_language();
  // Beyond the signed range every language's rules give the same form as for the largest.
  const auto shown = static_cast<std::int64_t>(std::min<std::uint64_t>(count, std::numeric_limits<std::int64_t>::max()));
  return std::string(languages::translate_count(language, text, shown));
}

// Cheap checks on the choices come before any reading, and the review before anything is set up in
// the directory. `cancel` and `progress` must not be null; the request's defaults create both.
ImportJobOutcome calendar_import_outcome(ImportJobRequest request) {
  // A resume works from the stored ledger, so the choices in the request are not looked at and
  // whether the import holds a series is unknown.
  if (request.resume) return common_tail(request, std::nullopt, std::nullopt);

  if (!request.prepared && !request.source)
    return failed(languages::ui_text(texts::calendar_import::choose_a_source_calendar));
  // A name is needed just when a calendar is to be created; one made of spaces counts as missing.
  if (!request.target && qim::trim_unicode_space(request.new_calendar_name).empty())
    return failed(languages::ui_text(texts::calendar_import::enter_the_new_calendar));
  // Prepared records win over a source when both are set.
  auto records = request.prepared ? qim::Result<std::vector<ImportSourceEvent>>(request.prepared->records)
                                  : read_google_records(*request.source);
  if (!records) return failed(records.error());
  auto review = review_import_records(std::move(*records));
  if (!review) return failed(review.error());
  // No ledger exists yet, so a cancel needs no cleaning up. A later one is noticed through the
  // same flag, which is handed to the upload.
  if (request.cancel->load()) return ImportCancelled{};
  // The records are reviewed again on each run, so an earlier confirmation holds only while the
  // exclusions are still the same; otherwise the user is asked again with the current list.
  if (!review->excluded.empty() && exclusions_differ(request.confirmed_exclusions, review->excluded)) {
    return ImportNeedsReview{std::move(review->excluded), review->accepted.size()};
  }
  if (review->accepted.empty()) return failed(languages::ui_text(texts::calendar_import::no_supported_events_to));

  std::string workspace;
  // An existing calendar brings its own workspace; the directory is asked to ensure one just for a
  // calendar still to be created.
  if (request.target) {
    workspace = request.target->workspace;
  } else {
    auto context = core::tdirectory::client::directory_ensure_workspace(request.session);
    if (!context) return failed(context.error());
    workspace = (*context)[0];
  }
  ImportLedger ledger;
  // This id and the finish and cancel ids below are made once and written with the ledger, so a
  // resumed import carries the same ones.
  ledger.begin.request_uuid = uuid_v4();
  ledger.begin.source_kind = request.prepared ? request.prepared->source_kind : "google";
  ledger.begin.workspace_uuid = workspace;
  ledger.begin.target_mode = request.target ? "existing" : "create";
  // Left empty for a new calendar, whose id is not known yet.
  ledger.begin.target_calendar_uuid = request.target ? request.target->id : "";
  ledger.begin.new_calendar_name = request.new_calendar_name;
  ledger.begin.new_calendar_color = request.new_calendar_color;
  ledger.begin.source_calendar_id = request.prepared ? request.prepared->source_name : request.source->calendar_id;
  ledger.begin.working_time_zone = request.working_zone;
  ledger.owner = request.session.user_uuid;
  ledger.description = request.description;
  auto batches = write_canonical_batches(review->accepted);
  if (!batches) return failed(batches.error());
  ledger.batches = std::move(*batches);
  ledger.finish_request_uuid = uuid_v4();
  ledger.cancel_request_uuid = uuid_v4();
  // Masters and exceptions both count as repeating; just a set made entirely of single events
  // gives false.
  const bool repeats = std::any_of(review->accepted.begin(), review->accepted.end(),
                                   [](const ImportSourceEvent& r) { return r.kind != ImportSourceKind::Single; });
  return common_tail(request, std::move(ledger), repeats);
}

}  // namespace qim_app_shared::calendar_import
