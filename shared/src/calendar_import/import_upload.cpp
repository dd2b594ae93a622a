/*
 * Drives one import from its ledger: begins the job or reads it back, sets up a newly created
 * calendar, sends the batches, then finishes or cancels. A new ledger is saved whole before the
 * first request, and each accepted checkpoint is saved as progress before the next batch goes out.
 * The batch to send comes from the last checkpoint rather than a local counter, so a resumed run
 * continues where the service stands. The signed-in account is checked again between steps, and
 * the cancel flag is read before each batch.
 */
#include "calendar_import/import_upload.h"

#include "calendar_import/canonical_records.h"
#include "core/calendar_management/calendar_list_tasks.h"
#include "core/calendar_management/text_policy.h"
#include "core/horlane/calendar.h"
#include "core/horlane/import/import_requests.h"
#include "core/horlane/listing.h"
#include "core/kdSockets/runtime_services.h"
#include "event_onboarding/first_event_progress.h"

namespace qim_app_shared::calendar_import {
namespace {


namespace hl = core::horlane;
namespace cm = core::calendar_management;
using hl::CalendarImportJob;

// Owns its client and ledger but only refers to the cancel flag and the progress, which must
// outlive run().
class Upload {
 public:
  Upload(hl::HorlaneClient client, ImportLedger ledger, const ImportCancelFlag& cancel, ImportProgress& progress)
      : m_client(std::move(client)), m_ledger(std::move(ledger)), m_cancel(cancel), m_progress(progress) {}

  qim::Result<CalendarImportJob> run() {
    // A ledger without a job sends its stored begin request, the same one on every retry; with a
    // job, the current state is read back by uuid.
    auto first = m_ledger.job ? hl::horlane_get_calendar_import(m_client, m_ledger.job->import_uuid)
                              : hl::horlane_begin_calendar_import(m_client, m_ledger.begin);
    if (!first) return tl::unexpected(first.error());
    if (auto ok = accept(*first); !ok) return tl::unexpected(ok.error());
    // A job that is no longer open is returned as a success whatever its status, so callers must
    // look at the status.
    if (m_ledger.job->status != "open") return *m_ledger.job;
    // A cancel requested in an earlier run is kept in the saved progress and takes effect here,
    // before any setup or batch.
    if (m_ledger.cancel_requested || m_cancel.load()) return cancel_calendar_import(m_client, m_ledger);
    if (!m_ledger.configured) {
      if (m_ledger.begin.target_mode == "create") {
        if (auto ok = configure(); !ok) return tl::unexpected(ok.error());
      }
      // Set only once setup has succeeded, so a run that fails in configure() repeats it on
      // resume.
      m_ledger.configured = true;
      if (auto ok = ImportLedger::save_progress(m_ledger); !ok) return tl::unexpected(ok.error());
    }
    const std::uint64_t total = m_ledger.total_documents();
    while (true) {
      const CalendarImportJob& job = *m_ledger.job;
      if (job.imported_count > 0) event_onboarding::save_first_event_hint_progress(m_ledger.owner, true);
      // The count comes from the service, so a resumed import starts from what is already
      // imported, not from zero.
      report_import_progress(m_progress, job.imported_count, total);
      if (auto ok = guard(); !ok) return tl::unexpected(ok.error());
      if (m_cancel.load()) return cancel_calendar_import(m_client, m_ledger);
      // With three batches, a next index of 2 sends the last one; its acknowledgement moves the
      // index to 3, and the next round goes on to finish.
      if (job.next_batch_index < m_ledger.batches.size()) {
        if (auto ok = send_batch(m_ledger.batches[job.next_batch_index]); !ok) return tl::unexpected(ok.error());
        continue;
      }
      auto finished = hl::horlane_finish_calendar_import(m_client, job.import_uuid, m_ledger.finish_request_uuid);
      if (!finished) return tl::unexpected(finished.error());
      if (auto ok = accept(*finished); !ok) return tl::unexpected(ok.error());
      return *m_ledger.job;
    }
  }

 private:
  qim::Result<void> guard() const { return ensure_import_account(m_ledger.owner); }

  // The ledger was saved whole as the run began: from then on only its
  // progress changes.
  qim::Result<void> accept(const CalendarImportJob& checkpoint) {
    // A refused checkpoint returns before the save, leaving both the ledger in memory and the
    // stored progress as they were.
    if (auto ok = m_ledger.apply_checkpoint(checkpoint); !ok) return ok;
    return ImportLedger::save_progress(m_ledger);
  }

  // A calendar the import created gets the description and a text policy
  // that lets every imported text through.
  qim::Result<void> configure() {
    if (auto ok = guard(); !ok) return ok;
    auto listed = hl::find_own_calendar(m_client, m_ledger.job->calendar_uuid);
    if (!listed) return tl::unexpected(listed.error());
    std::optional<hl::Calendar> found = std::move(*listed);
    if (!found) return qim::fail("The import destination is not yet available; retry Resume");
    // Checked a second time because the account may have changed while the calendar was being
    // looked up.
    if (auto ok = guard(); !ok) return ok;
    const std::string column_11 = found->patch_key;
    cm::CalendarPatch patch;
    patch.id = m_ledger.job->calendar_uuid;
    patch.column_11 = column_11;
    patch.description = m_ledger.description;
    patch.policy_json = R"({"all_fields_policy":{"allow_emoji":true,"allowed_scripts":"all"}})";
    patch.allow_past_create = cm::Flag::On;
    patch.allow_past_edit = cm::Flag::On;
    return cm::patch_calendar(m_client, patch);
  }

  qim::Result<void> send_batch(const CalendarImportBatch& batch) {
    // The documents are checked first and then the complete envelope, so a batch over either limit
    // fails before it is sent.
    if (auto ok = check_batch_limits(batch); !ok) return ok;
    auto request = hl::import_batch_request(m_ledger.job->import_uuid, batch);
    auto envelope_bytes = hl::import_batch_envelope_bytes(m_client, request);
    if (!envelope_bytes) return tl::unexpected(envelope_bytes.error());
    if (auto ok = check_request_limit(*envelope_bytes); !ok) return ok;
    auto acknowledged = hl::horlane_import_calendar_batch(m_client, std::move(request));
    if (!acknowledged) return tl::unexpected(acknowledged.error());
    // Batch 4 must be answered with next index 5; any other answer would make the loop repeat or
    // skip batches, so it is refused before it reaches the ledger.
    if (acknowledged->next_batch_index != batch.index + 1) return qim::fail("Unexpected batch acknowledgement");
    return accept(*acknowledged);
  }

  hl::HorlaneClient m_client;
  ImportLedger m_ledger;
  const ImportCancelFlag& m_cancel;
  ImportProgress& m_progress;
};

}  // namespace

void report_import_progress(ImportProgress& progress, std::uint64_t imported, std::uint64_t total) {
  // The counts are set before the wake, so the woken UI finds the new values.
  progress.set(imported, total);
  core::kd_sockets::wake_ui();
}

qim::Result<void> check_batch_limits(const CalendarImportBatch& batch) {
  if (batch.documents.empty() || batch.documents.size() > kMaxBatchDocuments) {
    return qim::fail("Import batch must contain 1\u201350 records");
  }
  std::size_t bytes = 0;
  // Sums the documents alone; the envelope around them is measured separately for
  // check_request_limit. A total equal to the limit passes.
  for (const auto& d : batch.documents) bytes += d.size();
  if (bytes > kMaxBatchDocumentBytes) return qim::fail("Import batch exceeds the document limit");
  return {};
}

qim::Result<void> check_request_limit(std::size_t envelope_bytes) {
  if (envelope_bytes > kMaxImportRequestBytes) return qim::fail("Import batch exceeds the request limit");
  return {};
}

qim::Result<hl::CalendarImportJob> cancel_calendar_import(const hl::HorlaneClient& client, ImportLedger& ledger) {
  if (auto ok = ensure_import_account(ledger.owner); !ok) return tl::unexpected(ok.error());
  // Saved before the request goes out, so if the request fails or its reply is lost, the next
  // resume cancels again with the same uuid.
  ledger.cancel_requested = true;
  if (auto ok = ImportLedger::save_progress(ledger); !ok) return tl::unexpected(ok.error());
  if (!ledger.job) return qim::fail("Import checkpoint missing");
  auto cancelled = hl::horlane_cancel_calendar_import(client, ledger.job->import_uuid, ledger.cancel_request_uuid);
  if (!cancelled) return tl::unexpected(cancelled.error());
  if (auto ok = ledger.apply_checkpoint(*cancelled); !ok) return tl::unexpected(ok.error());
  if (auto ok = ImportLedger::save_progress(ledger); !ok) return tl::unexpected(ok.error());
  return *ledger.job;
}

qim::Result<hl::CalendarImportJob> run_import_upload(const core::kd_core::SessionSnapshot& session,
                                                     std::optional<ImportLedger> new_ledger,
                                                     const ImportCancelFlag& cancel, ImportProgress& progress) {
  const std::string owner = session.user_uuid;
  if (auto ok = ensure_import_account(owner); !ok) return tl::unexpected(ok.error());
  auto stored = ImportLedger::load(owner);
  if (!stored) return tl::unexpected(stored.error());
  ImportLedger ledger;
  // No new ledger means resume: the stored one is taken up, and it is an error if there is none to
  // continue.
  if (!new_ledger) {
    auto taken = take_unfinished_import(std::move(*stored));
    if (!taken) return tl::unexpected(taken.error());
    ledger = std::move(*taken);
  } else {
    if (new_ledger->owner != owner) return qim::fail("Import belongs to another account");
    // An unfinished ledger holds the batches and uuids needed to resume it, so it must not be
    // overwritten.
    if (!ledger_replaceable(*stored)) return qim::fail("Resume or cancel the unfinished calendar import first");
    // This whole save must come before the upload, which from then on writes only progress.
    if (auto ok = ImportLedger::save(*new_ledger); !ok) return tl::unexpected(ok.error());
    ledger = std::move(*new_ledger);
  }
  if (auto ok = ensure_import_account(owner); !ok) return tl::unexpected(ok.error());
  Upload upload(hl::horlane_client(session), std::move(ledger), cancel, progress);
  return upload.run();
}

}  // namespace qim_app_shared::calendar_import
