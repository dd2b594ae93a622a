#include "core/horlane/change_refusal.h"

namespace qim_app_shared::core::horlane {

namespace {

constexpr std::uint32_t kEventChanged = 409001, kEventGone = 404001;

}  // namespace

bool change_refused_for_good(const qim::Error& error) {
  return error.code == kEventChanged || error.code == kEventGone;
}

bool change_refused_for_good(const kd_sockets::ServiceError& error) {
  return error.code == kEventChanged || error.code == kEventGone;
}

qim::Result<void> close_refused_change(const JournalPermit& permit, const std::string& owner,
                                       HorlaneMutationRecord& record) {
  record.closed = true;
  if (auto stored = store_horlane_mutation(permit, owner, record); !stored) return stored;
  clear_unconfirmed_change(record);
  return {};
}

}  // namespace qim_app_shared::core::horlane
