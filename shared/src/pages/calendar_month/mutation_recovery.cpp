#include "pages/calendar_month/mutation_recovery.h"

#include <mutex>

#include "core/horlane/journal_lock.h"
#include "local_settings/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::calendar_month {

namespace horlane = core::horlane;

namespace {

// The service's refusals of a change made against an event version it no
// longer holds: the event changed since (409001) or is gone (404001).
constexpr std::uint32_t kEventChanged = 409001, kEventGone = 404001;

constexpr const char* kReplaced = "The saved calendar change was replaced";
constexpr const char* kMissingIdentity = "Missing saved change identity";

client_task::TaskResult<RecoveryValue> finish(const horlane::JournalPermit& permit, const RecoveryRequest& request) {
  const horlane::HorlaneClient client = horlane::horlane_client(request.credentials);
  const std::string& owner = client.credentials.user_uuid;
  auto loaded = horlane::load_horlane_mutation(owner);
  if (!loaded) return tl::unexpected(loaded.error().message);
  if (!*loaded) return RecoveryValue{};
  HorlaneMutationRecord record = std::move(**loaded);
  if (request.expected_request_id) {
    if (record.request_uuid != *request.expected_request_id) return tl::unexpected(std::string(kReplaced));
    if (record.closed) return RecoveryValue{};
  } else if (record.closed || (record.observed && record.response)) {
    return RecoveryValue{};
  }
  auto settled = horlane::settle_horlane_mutation(permit, client, owner, record);
  if (!settled && (settled.error().code == kEventChanged || settled.error().code == kEventGone)) {
    // Made while the services could not be reached, the change meets a newer
    // version of its event: it can never apply as made. It is closed (never
    // sent again; the account's next change may go ahead) and the user is
    // told in plain words, not offered a retry that can only fail.
    record.closed = true;
    if (auto stored = horlane::store_horlane_mutation(permit, owner, record); !stored) {
      return tl::unexpected(stored.error().message);
    }
    horlane::clear_unconfirmed_change(record);
    return tl::unexpected(local_settings::ui_text(texts::program::your_change_could_not));
  }
  if (!settled) {
    horlane::publish_unconfirmed_change(record, settled.error());
    return tl::unexpected(settled.error().message);
  }
  horlane::clear_unconfirmed_change(record);
  return RecoveryValue{std::move(record)};
}

client_task::TaskResult<RecoveryValue> close(const horlane::JournalPermit& permit, const RecoveryRequest& request) {
  auto loaded = horlane::load_horlane_mutation(request.owner);
  if (!loaded) return tl::unexpected(loaded.error().message);
  if (!*loaded) return RecoveryValue{};
  HorlaneMutationRecord record = std::move(**loaded);
  if (record.request_uuid != *request.expected_request_id) return tl::unexpected(std::string(kReplaced));
  record.closed = true;
  if (auto stored = horlane::store_horlane_mutation(permit, request.owner, record); !stored) {
    return tl::unexpected(stored.error().message);
  }
  horlane::clear_unconfirmed_change(record);
  return RecoveryValue{std::move(record)};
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
