/*
 * Decides whether a request starts a new split, resumes the stored one or is refused. Save, resume
 * and close each take the series lock first and hold it until they return, so the stored
 * checkpoint cannot change under them through another of these calls. Both save and resume execute
 * through `run_google_series_operation`, which parks a failed operation for review. The request
 * key recognises a repeated save; the operation identity guards a review against acting on a
 * different record.
 */
#include "external_calendars/google_series/series_coordinator.h"

#include <openssl/sha.h>

#include <cstdio>

#include "base/log.h"
#include "core/kdSockets/outside_json.h"
#include "external_calendars/event_payload/google_event_body.h"
#include "external_calendars/google_series/pending_series_change.h"
#include "external_calendars/google_series/series_lock.h"
#include "external_calendars/google_series/series_markers.h"
#include "external_calendars/google_series/series_owner.h"
#include "external_calendars/google_series/series_reader.h"
#include "external_calendars/google_series/split_execution.h"

namespace qim_app_shared::external_calendars::google_series {
namespace {

using nlohmann::json;

constexpr const char* kLogTarget = "qim_app_shared::external_calendars::google_series::coordinator";
constexpr const char* kClosed = "This pending change was closed. Reopen the current Google event before editing.";
constexpr const char* kReplaced = "The pending Google change was replaced; reopen its review";

// The stored record; an unreadable one is logged and treated as absent, so
// it cannot block the account's series edits: the next store replaces it.
qim::Result<std::optional<Operation>> load_for_new_work(const std::string& owner) {
  // A failed read is returned as an error, unlike a record that was read but cannot be understood.
  auto bytes = read_stored_checkpoint(owner);
  if (!bytes) return tl::unexpected(bytes.error());
  if (!*bytes) return std::optional<Operation>();
  auto record = read_owned_operation(owner, **bytes);
  if (record) return std::optional<Operation>(std::move(*record));
  qim::log::warn(kLogTarget, "Ignoring an unreadable Google change checkpoint: " + record.error().message);
  return std::optional<Operation>();
}

}  // namespace

// Equal calendar, kind and editor contents give an equal key, which is how `save` recognises a
// retry. The delete flag keeps a deletion apart from an edit with the same payload.
qim::Result<std::string> series_request_key(const std::string& calendar_id, SplitKind kind,
                                            const ExternalEvent& payload) {
  json source = core::kd_sockets::parse_outside_json(payload.source_json);
  if (source.is_discarded()) return qim::fail("Google event JSON is invalid");
  auto patch = event_payload::build_google_event_body(payload);
  if (!patch) return tl::unexpected(patch.error());
  // Objects keep their members sorted by name, so the text is canonical.
  const json request = {{"calendar", calendar_id},
                        {"delete", kind == SplitKind::Delete},
                        {"patch", std::move(*patch)},
                        {"remote_id", payload.remote_id},
                        {"source", std::move(source)}};
  const std::string text = request.dump();
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  std::string out;
  // Two digits and the terminating null; byte 10 becomes "0a", and the 32 bytes give 64
  // characters.
  char hex[3];
  for (unsigned char byte : digest) {
    std::snprintf(hex, sizeof hex, "%02x", byte);
    out += hex;
  }
  return out;
}

SeriesResult<void> run_google_series_operation(const GoogleSeriesTransport& transport, const std::string& owner,
                                               Operation& operation) {
  auto ran = execute_series_split(transport, owner, operation);
  if (ran) return {};
  // Reads the checkpoint again so that the parked record is the stored one, not the caller's copy.
  // Nothing is parked when no record is stored or it belongs to another operation. A failure of
  // this read is dropped, and the caller gets the error of the run.
  auto stored = load_series_checkpoint(owner);
  if (stored && *stored && (*stored)->operation_id == operation.operation_id)
    park_pending_series_change(std::move(**stored), ran.error());
  return tl::unexpected(ran.error());
}

// Settles the stored record before planning anything new. Only when there is none, or a completed
// one with another key, does it compare the selection with Google, read the series and plan a
// split.
SeriesResult<Operation> GoogleSeriesCoordinator::save(const std::string& owner, const std::string& calendar_id,
                                                      const google::GoogleAccess& google_access,
                                                      const ExternalEvent& payload, SplitKind kind) {
  const auto held = series_lock().acquire();
  auto stored = load_for_new_work(owner);
  if (!stored) return series_error(stored.error());
  auto key = series_request_key(calendar_id, kind, payload);
  if (!key) return series_error(key.error());
  auto transport = open_series_transport(google_access, calendar_id, owner);
  if (!transport) return series_error(transport.error());

  if (*stored) {
    Operation& record = **stored;
    if (record.request_key == *key) {
      // Tested before `complete`, because closing sets both flags and a closed change must not be
      // reported as done.
      if (record.abandoned) return error_from_string(kClosed);
      if (record.complete) return std::move(record);
      if (auto ran = run_google_series_operation(*transport, owner, record); !ran) return tl::unexpected(ran.error());
      return std::move(record);
    }
    // Different contents while a split is half done: the old record is parked for review and the
    // new request refused. A completed record falls through to a new plan.
    if (!record.complete) {
      const std::string unfinished =
          "An earlier Google change is unfinished. Finish or review it before saving another split.";
      park_pending_series_change(std::move(record), SeriesError(qim::Error(unfinished)));
      return error_from_string(unfinished);
    }
  }

  const json source = core::kd_sockets::parse_outside_json(payload.source_json);
  const json selected = member_or_null(source, "tavik_split_selected");
  // A payload without the snapshot's markers stops here, before any event is fetched.
  auto selected_id = required_string_member(selected, "id");
  if (!selected_id) return series_error(selected_id.error());
  // Fetches the occurrence afresh and compares its etag with the one the editor saw, so an edit
  // made on Google meanwhile is not overwritten.
  auto current = get_event(*transport, *selected_id);
  if (!current) return tl::unexpected(current.error());
  if (!*current) return error_from_string("The selected Google occurrence was deleted");
  if (is_cancelled(**current) || member_or_null(**current, "etag") != member_or_null(selected, "etag"))
    return error_from_string("The selected Google occurrence changed. Reopen it before saving.");
  auto master_id = required_string_member(member_or_null(source, "tavik_split_master"), "id");
  if (!master_id) return series_error(master_id.error());
  // The snapshot supplies only the master's id here; the plan works on the series as it is now.
  auto series = read_google_series(*transport, *master_id);
  if (!series) return tl::unexpected(series.error());
  auto planned =
      plan_google_series_split({owner, google_access.account, calendar_id}, payload, *series, kind);
  if (!planned) return series_error(planned.error());
  // Set before the run, so a record stored during it can be matched by a repeated save.
  planned->request_key = *key;
  if (auto ran = run_google_series_operation(*transport, owner, *planned); !ran) return tl::unexpected(ran.error());
  return std::move(*planned);
}

// Without an `operation_id` whichever record is stored gets resumed; with one, a record that
// replaced it meanwhile is refused.
qim::Result<RecoveryResult> resume_pending_series_change(const std::string& owner,
                                                         const std::optional<std::string>& operation_id) {
  const auto held = series_lock().acquire();
  auto stored = load_series_checkpoint(owner);
  if (!stored) return tl::unexpected(stored.error());
  if (!*stored) return RecoveryResult{};
  Operation& record = **stored;
  if (operation_id && *operation_id != record.operation_id) return qim::fail(kReplaced);
  // The calendar id is copied before the record is moved, as a braced list is evaluated left to
  // right. A closed record also ends here, since it counts as complete.
  if (record.complete) return RecoveryResult{RecoveryOutcome::AlreadyComplete, record.calendar_id, std::move(record)};
  // The token is for the account in the record, the one the split was begun with.
  auto access = google::google_access_token(record.account);
  if (!access) {
    // Parked as a copy, so the change can still be offered for review after a failed sign-in.
    park_pending_series_change(record, SeriesError(access.error()));
    return tl::unexpected(access.error());
  }
  auto transport = open_series_transport(*access, record.calendar_id, owner);
  if (!transport) return tl::unexpected(transport.error());
  // The returned error loses its kind, but an entry parked by the run keeps it in
  // `series_changed`.
  if (auto ran = run_google_series_operation(*transport, owner, record); !ran)
    return tl::unexpected(plain_error(ran.error()));
  return RecoveryResult{RecoveryOutcome::Finished, record.calendar_id, std::move(record)};
}

// Opens no transport, so steps already carried out on Google are not undone. The identity is
// mandatory here, unlike in a resume.
qim::Result<RecoveryResult> close_pending_series_change(const std::string& owner,
                                                        const std::optional<std::string>& operation_id) {
  if (!operation_id) return qim::fail("Pending change identity is missing");
  const auto held = series_lock().acquire();
  auto stored = load_series_checkpoint(owner);
  if (!stored) return tl::unexpected(stored.error());
  if (!*stored) return RecoveryResult{};
  Operation& record = **stored;
  if (*operation_id != record.operation_id) return qim::fail(kReplaced);
  if (record.complete) return RecoveryResult{RecoveryOutcome::AlreadyComplete, record.calendar_id, std::move(record)};
  if (auto same = check_change_owner(owner, record.owner); !same) return tl::unexpected(same.error());
  // `complete` lets a later save with other contents go ahead, while `abandoned` makes a repeat of
  // the same contents fail with the closed message.
  record.abandoned = true;
  record.complete = true;
  if (auto saved = save_series_checkpoint(owner, record); !saved) return tl::unexpected(saved.error());
  return RecoveryResult{RecoveryOutcome::Closed, record.calendar_id, std::move(record)};
}

}  // namespace qim_app_shared::external_calendars::google_series
