#pragma once
// The bodies of the import dialog's tasks, each blocking on a worker: the
// calendar load behind the loading dialog, the import job, the cancel of a
// saved import and the Google source choice. Every one ends in an
// `ImportDialogResult`; a failure's text is decided here, with the ledger
// read on the worker.

#include <memory>
#include <string>
#include <vector>

#include "calendar_import/import_ledger.h"
#include "external_calendars/google/google_consent.h"
#include "external_calendars/store.h"
#include "pages/import_dialog/import_dialog_result.h"

namespace qim_app_shared::pages::import_dialog {

using calendar_import::ImportLedger;

/// Write access of a calendar: its role, trimmed and in any ASCII case, is
/// "owner", "admin" or "writer".
bool calendar_grants_write(const Calendar& calendar);
/// The calendars an import may write into: the own ones, then the shared ones
/// whose id is not already listed, keeping only active, writable calendars
/// of the calendar service that are not resources.
std::vector<Calendar> import_destinations(const std::vector<Calendar>& own, const std::vector<Calendar>& shared);
/// Each external calendar as a source, in the store's order.
std::vector<ImportSourceCalendar> import_sources(const std::vector<external_calendars::ExternalCalendar>& rows);
/// The local id the dialog names a source by.
std::string source_local_id(const ImportSourceCalendar& source);
/// A saved import that Resume continues: no job yet, or a job still "open".
bool ledger_resumable(const ImportLedger& ledger);

/// Sources, destinations, working zone and whether an import is saved.
ImportDialogResult load_import_calendars(const core::kd_core::SessionSnapshot& session,
                                         const external_calendars::ExternalCalendarStore& store);

/// The failure `text` as the dialog shows it, after looking at the saved
/// import of `owner`: resumable ones add the hint that Resume is safe.
ImportFailure import_failure(const std::string& owner, std::string text);

/// The import job with its outcome as a dialog result.
ImportDialogResult import_job_task(calendar_import::ImportJobRequest request);

/// Ends the saved import of the session's account at the service.
ImportDialogResult run_import_cancel_task(const core::kd_core::SessionSnapshot& session);

/// Consent for a Google account in the browser, then its calendars.
qim::Result<std::vector<ImportSourceCalendar>> list_google_import_sources(
    const external_calendars::google::GoogleConsentSettings& settings);
/// The source choice's task: the listing, or "Google Calendar authorization
/// cancelled" once `cancel` fired.
ImportDialogResult google_source_choice_task(external_calendars::google::GoogleConsentSettings settings,
                                             std::shared_ptr<external_calendars::google::ConsentCancel> cancel);

/// Removes the saved import of `owner`, whatever it holds.
qim::Result<void> discard_saved_import(const std::string& owner);

}  // namespace qim_app_shared::pages::import_dialog
