#include "pages/calendar_month/mutation_recovery.h"

#include <algorithm>
#include <mutex>

#include "core/horlane/event_delete/queued_delete.h"
#include "core/horlane/event_delete/series_splits.h"
#include "core/horlane/journal_lock.h"
#include "core/horlane/journaled_change.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::calendar_month {

namespace horlane = core::horlane;
using horlane::event_delete::QueuedDelete;

namespace {

// The service's refusals of a change made against an event version it no
// longer holds: the event changed since (409001) or is gone (404001).
constexpr std::uint32_t kEventChanged = 409001, kEventGone = 404001;

constexpr const char* kReplaced = "The saved calendar change was replaced";
constexpr const char* kMissingIdentity = "Missing saved change identity";

// Sends one stored change; the error text when it did not go through.
std::optional<std::string> settle(const horlane::JournalPermit& permit, const horlane::HorlaneClient& client,
                                  HorlaneMutationRecord& record) {
  const std::string& owner = client.credentials.user_uuid;
  // A deletion names no version in its request: the event is read back first.
  auto queued_delete = horlane::event_delete::check_queued_delete(client, record);
  if (!queued_delete) {
    horlane::publish_unconfirmed_change(record, queued_delete.error());
    return queued_delete.error().message;
  }
  qim::Result<horlane::RObj> settled = tl::unexpected(qim::Error("", kEventChanged));
  if (*queued_delete == QueuedDelete::Gone) settled = tl::unexpected(qim::Error("", kEventGone));
  if (*queued_delete == QueuedDelete::Send) settled = horlane::settle_horlane_mutation(permit, client, owner, record);
  if (!settled && settled.error().code == kEventGone && horlane::journaled_change_deletes_event(record)) {
    // Deleted elsewhere meanwhile: what the user asked for is done, and
    // nothing is left to send.
    record.closed = true;
    if (auto stored = horlane::store_horlane_mutation(permit, owner, record); !stored) {
      return stored.error().message;
    }
    horlane::clear_unconfirmed_change(record);
    return std::nullopt;
  }
  if (!settled && (settled.error().code == kEventChanged || settled.error().code == kEventGone)) {
    // Made while the services could not be reached, the change meets a newer
    // version of its event: it can never apply as made. It is closed (never
    // sent again; the account's next change may go ahead) and the user is
    // told in plain words, not offered a retry that can only fail.
    record.closed = true;
    if (auto stored = horlane::store_horlane_mutation(permit, owner, record); !stored) {
      return stored.error().message;
    }
    horlane::clear_unconfirmed_change(record);
    return languages::ui_text(texts::program::your_change_could_not);
  }
  if (!settled) {
    horlane::publish_unconfirmed_change(record, settled.error());
    return settled.error().message;
  }
  horlane::clear_unconfirmed_change(record);
  // A split sent from the journal is remembered as a save remembers its own,
  // for a later "All events" deletion of either part; not remembered, the
  // deletion only says less.
  if (auto split = horlane::journaled_split(record)) {
    qim::ignore_result(horlane::event_delete::note_series_split(owner, split->first, split->second));
  }
  return std::nullopt;
}

client_task::TaskResult<RecoveryValue> finish(const horlane::JournalPermit& permit, const RecoveryRequest& request) {
  const horlane::HorlaneClient client = horlane::horlane_client(request.credentials);
  const std::string& owner = client.credentials.user_uuid;
  auto loaded = horlane::load_horlane_journal(owner);
  if (!loaded) return tl::unexpected(loaded.error().message);
  RecoveryValue done;
  if (request.expected_request_id) {
    // The one change the user asked about in the dialog.
    auto record = std::find_if(loaded->begin(), loaded->end(), [&](const HorlaneMutationRecord& r) {
      return r.request_uuid == *request.expected_request_id;
    });
    if (record == loaded->end()) {
      if (loaded->empty()) return RecoveryValue{};
      return tl::unexpected(std::string(kReplaced));
    }
    if (record->closed) return RecoveryValue{};
    if (auto failed = settle(permit, client, *record)) return tl::unexpected(std::move(*failed));
    done.push_back(std::move(*record));
    return done;
  }
  // Every change still to send goes, oldest first, each under its own
  // request id; answered ones the page has not applied yet are handed over
  // again. One that can never apply is closed and the rest go on; any other
  // failure stops the rest, which keep their order. A run that closed one
  // answers with its message, and the page learns of the others from the
  // sync it then asks for.
  std::optional<std::string> given_up;
  for (HorlaneMutationRecord& record : *loaded) {
    if (record.closed || (record.observed && record.response)) continue;
    if (!record.response) {
      if (auto failed = settle(permit, client, record)) {
        if (!record.closed) return tl::unexpected(std::move(*failed));
        given_up = std::move(*failed);
        continue;
      }
    }
    done.push_back(std::move(record));
  }
  if (given_up) return tl::unexpected(std::move(*given_up));
  return done;
}

client_task::TaskResult<RecoveryValue> close(const horlane::JournalPermit& permit, const RecoveryRequest& request) {
  auto loaded = horlane::load_horlane_journal(request.owner);
  if (!loaded) return tl::unexpected(loaded.error().message);
  if (loaded->empty()) return RecoveryValue{};
  auto record = std::find_if(loaded->begin(), loaded->end(), [&](const HorlaneMutationRecord& r) {
    return r.request_uuid == *request.expected_request_id;
  });
  if (record == loaded->end()) return tl::unexpected(std::string(kReplaced));
  record->closed = true;
  if (auto stored = horlane::store_horlane_journal(permit, request.owner, *loaded); !stored) {
    return tl::unexpected(stored.error().message);
  }
  horlane::clear_unconfirmed_change(*record);
  return RecoveryValue{*record};
}

}  // namespace

void recover_mutation(RecoveryRequest request, std::function<void(client_task::TaskResult<RecoveryValue>)> done) {
  if (request.mode == RecoveryMode::Close && !request.expected_request_id) {
    done(tl::unexpected(std::string(kMissingIdentity)));
    return;
  }
  horlane::acquire_horlane_journal(
      [request = std::move(request), done = std::move(done)](horlane::JournalPermit permit) {
        auto result = request.mode == RecoveryMode::Finish ? finish(permit, request) : close(permit, request);
        // The slot lock is never held together with the journal lock.
        permit.release();
        done(std::move(result));
      });
}

}  // namespace qim_app_shared::pages::calendar_month
