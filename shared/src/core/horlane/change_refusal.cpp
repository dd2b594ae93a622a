/*
 * Sorts failed sends by the service's code, or by the kind of failure when there is no code, and
 * closes a refused change in the journal.
 */
#include "core/horlane/change_refusal.h"

namespace qim_app_shared::core::horlane {

namespace {

constexpr std::uint32_t kEventChanged = 409001, kEventGone = 404001;
// The codes whose message is "The service is temporarily unavailable".
constexpr std::uint32_t kUnavailable = 200002, kUnavailableNow = 210183;

}  // namespace

bool change_refused_for_good(const qim::Error& error) {
  return error.code == kEventChanged || error.code == kEventGone;
}

bool change_refused_for_good(const kd_sockets::ServiceError& error) {
  return error.code == kEventChanged || error.code == kEventGone;
}

bool change_failed_for_now(const qim::Error& error) {
  const kd_sockets::ServiceError failure = kd_sockets::service_error(error);
  // A code, when there is one, settles the matter, and the cause is not looked at.
  if (failure.code) return *failure.code == kUnavailable || *failure.code == kUnavailableNow;
  return failure.cause == kd_sockets::FailureCause::Network || failure.cause == kd_sockets::FailureCause::Unavailable;
}

qim::Result<void> close_refused_change(const JournalPermit& permit, const std::string& owner,
                                       HorlaneMutationRecord& record) {
  record.closed = true;
  // Stored before the notice is cleared: if storing fails, the notice stays and the error is
  // returned, though `record` is already marked closed in memory.
  if (auto stored = store_horlane_mutation(permit, owner, record); !stored) return stored;
  clear_unconfirmed_change(record);
  return {};
}

}  // namespace qim_app_shared::core::horlane
