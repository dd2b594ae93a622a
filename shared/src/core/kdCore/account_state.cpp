#include "core/kdCore/account_state.h"

#include <array>
#include <string>

namespace qim_app_shared::core::kd_core {
namespace {

struct Triple {
  std::string_view state;
  std::string_view status;
  std::string_view stage;
  CheckpointProgress progress;
};

constexpr std::array<Triple, 4> kAccepted = {{
    {"active", "active", "", CheckpointProgress::VerifiedAwaitingServices},
    {"pending_verification", "pending_completion", "pending_verification",
     CheckpointProgress::Pending},
    {"pending_public_identity", "pending_completion", "pending_public_identity",
     CheckpointProgress::Pending},
    {"pending_account_identity", "pending_completion", "pending_account_identity",
     CheckpointProgress::Pending},
}};

}  // namespace

qim::Result<void> session_apply_account_state(Checkpoint& record, std::string_view account_state,
                                              std::string_view account_status,
                                              std::string_view completion_stage) {
  for (const auto& t : kAccepted) {
    if (t.state == account_state && t.status == account_status && t.stage == completion_stage) {
      record.account_state = std::string(account_state);
      record.account_status = std::string(account_status);
      record.completion_stage = std::string(completion_stage);
      record.progress = t.progress;
      return {};
    }
  }
  return qim::fail(
      "Identity returned an unsupported account state. Your progress has been retained.");
}

}  // namespace qim_app_shared::core::kd_core
