#include "pages/calendar_month/mutation_recovery.h"

#include <algorithm>
#include <mutex>

#include "core/horlane/change_refusal.h"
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

// Why a stored change did not go through.
struct Unsettled {
  std::string message;
  /// The services could not take it just now; it still waits.
  bool for_now = false;
};

// Sends one stored change; why, when it did not go through. `automatic` is
// the check the page runs by itself: a change it could not send for now is
// left waiting for its next try rather than put before the user.
std::optional<Unsettled> settle(const horlane::JournalPermit& permit, const horlane::HorlaneClient& client,
                                HorlaneMutationRecord& record, bool automatic) {
  const std::string& owner = client.credentials.user_uuid;
  const auto unsent = [&](const qim::Error& error) {
    if (automatic && horlane::change_failed_for_now(error)) return Unsettled{error.message, true};
    horlane::publish_unconfirmed_change(record, error);
    return Unsettled{error.message};
  };
  // A deletion names no version in its request: the event is read back first.
  auto queued_delete = horlane::event_delete::check_queued_delete(client, record);
  if (!queued_delete) return unsent(queued_delete.error());
  // Only whether it went through matters here; the answer is in `record`.
  qim::Result<void> settled = tl::unexpected(qim::Error("", kEventChanged));
  if (*queued_delete == QueuedDelete::Gone) settled = tl::unexpected(qim::Error("", kEventGone));
  if (*queued_delete == QueuedDelete::Send) {
    settled = horlane::settle_horlane_mutation(permit, client, owner, record).map([](const auto&) {});
  }
  if (!settled && settled.error().code == kEventGone && horlane::journaled_change_deletes_event(record)) {
    // Deleted elsewhere meanwhile: what the user asked for is done, and
    // nothing is left to send.
    record.closed = true;
    if (auto stored = horlane::store_horlane_mutation(permit, owner, record); !stored) {
      return Unsettled{stored.error().message};
    }
    horlane::clear_unconfirmed_change(record);
    return std::nullopt;
  }
  if (!settled && horlane::change_refused_for_good(settled.error())) {
    // Made while the services could not be reached, the change meets a newer
    // version of its event: it can never apply as made. It is closed and the
    // user is told in plain words, not offered a retry that can only fail.
    if (auto closed = horlane::close_refused_change(permit, owner, record); !closed) {
      return Unsettled{closed.error().message};
    }
    return Unsettled{languages::ui_text(texts::program::your_change_could_not)};
  }
  if (!settled) return unsent(settled.error());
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
    if (auto failed = settle(permit, client, *record, false)) return tl::unexpected(std::move(failed->message));
    done.settled.push_back(std::move(*record));
    return done;
  }
  // Every change still to send goes, oldest first, each under its own
  // request id; answered ones the page has not applied yet are handed over
  // again. One that can never apply is closed, its message kept for the
  // user, and the rest go on; one the services could not take just now
  // stops the rest, all still waiting for the next try; any other failure
  // stops the rest too, which keep their order.
  for (HorlaneMutationRecord& record : *loaded) {
    if (record.closed || (record.observed && record.response)) continue;
    if (!record.response) {
      if (auto failed = settle(permit, client, record, true)) {
        if (failed->for_now) {
          done.left_waiting = true;
          break;
        }
        if (!record.closed) return tl::unexpected(std::move(failed->message));
        done.refused = std::move(failed->message);
        continue;
      }
    }
    done.settled.push_back(std::move(record));
  }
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
  return RecoveryValue{{*record}};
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
