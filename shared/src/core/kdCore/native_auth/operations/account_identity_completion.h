#pragma once
// Completing the account's identity: the first and last name (and two
// further detail texts) an account gives before its e-mail is verified,
// sent to the identity service and, once taken, applied to the session.
// Blocking: run on a worker thread.

#include <cstdint>
#include <string>

#include "base/error.h"
#include "core/kdCore/sign_in_operation.h"

namespace qim_app_shared::core::kd_core::native_auth {

/// The texts the service keeps for the account's identity, names trimmed.
struct AccountIdentityDetails {
  std::string first_name;
  std::string last_name;
  std::string third;
  std::string fourth;
};

/// Why the details did not reach the session.
struct AccountIdentityFailure {
  enum class Step : std::uint8_t {
    /// Lost on the way or refused (without a reason: of kNoReasonGivenKind):
    /// the service may have taken them all the same, which its account state tells.
    NotSaved,
    /// The service took them, but its answer could not be applied.
    AnswerNotApplied,
  };
  Step step = Step::NotSaved;
  qim::Error error;
};

/// Sends `details` under a fresh request id; on success the answer's account
/// state, names and e-mail are in the session.
tl::expected<void, AccountIdentityFailure> complete_account_identity(const SignInOperation& op,
                                                                     const AccountIdentityDetails& details);

}  // namespace qim_app_shared::core::kd_core::native_auth
