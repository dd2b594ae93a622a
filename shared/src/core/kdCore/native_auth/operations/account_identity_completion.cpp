#include "core/kdCore/native_auth/operations/account_identity_completion.h"

#include "core/kdCore/eauth/identity_client.h"
#include "core/kdCore/native_auth/operations/account_identity_check.h"
#include "core/kdCore/native_auth/operations/identity_token.h"
#include "core/kdSockets/uuid.h"

namespace qim_app_shared::core::kd_core::native_auth {
namespace {

namespace ks = kd_sockets;

constexpr const char* kOperation = "EAAPI_CompleteAccountIdentity";
// The log's words for a save the service refused without a reason; the page
// tells its own sentence instead.
constexpr const char* kUnsavedDetails = "EAAPI_CompleteAccountIdentity refused without a reason";

tl::unexpected<AccountIdentityFailure> failed(AccountIdentityFailure::Step step, qim::Error error) {
  return tl::unexpected(AccountIdentityFailure{step, std::move(error)});
}

}  // namespace

tl::expected<void, AccountIdentityFailure> complete_account_identity(const SignInOperation& op,
                                                                     const AccountIdentityDetails& details) {
  using Step = AccountIdentityFailure::Step;
  ks::RObj request;
  // The four details, six slots this client leaves empty, then the request's id.
  request.p3 = {details.first_name, details.last_name, details.third, details.fourth, "", "", "", "", "", "",
                ks::uuid_v7()};
  auto reply = identity_jwt_for_scope(std::move(request), op, kOperation);
  if (!reply) return failed(Step::NotSaved, reply.error());
  if (reply->p1 != "Success") return failed(Step::NotSaved, eauth::identity_failure(*reply, kUnsavedDetails));
  if (auto applied = apply_account_identity_reply(op, *reply); !applied) {
    return failed(Step::AnswerNotApplied, applied.error());
  }
  return {};
}

}  // namespace qim_app_shared::core::kd_core::native_auth
