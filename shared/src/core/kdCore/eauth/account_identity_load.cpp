#include "core/kdCore/eauth/account_identity_load.h"

#include "core/kdSockets/replies.h"
#include "core/kdCore/request/kd_request.h"

namespace qim_app_shared::core::kd_core::eauth {

namespace ks = kd_sockets;

qim::Result<ks::RObj> hub_session_request(ks::RObj request, const ks::BackendConfig& config,
                                          const AuthRecord& record, const std::string& operation) {
  request.p1 = record.user_uuid;
  request.p2 = record.session_token;
  return ks::kd_request_send(std::move(request), config, operation);
}

qim::Result<SignInOutcome> load_account_identity(const SignInOperation& op, const ks::BackendConfig& config,
                                                 AuthRecord& record, bool skip_hub_check) {
  const PendingStep step = pending_step_for(record.account_state);
  if (step != PendingStep::None) {
    record.sign_in_state = SessionStage::ServicesReconnect;
  } else {
    // Not signed in until the caller installs the confirmed record.
    {
      auto guard = client_state_lock();
      if (guard->sign_in_generation == op.generation()) guard->session_stage = SessionStage::ServicesReconnect;
    }
    const bool held = record.hub_account_document && record.hub_document_token == record.session_token;
    if (!skip_hub_check && !held) {
      auto reply = hub_session_request(ks::RObj{}, config, record, "HOAPI_Auth_GetAccountIdentity");
      if (!reply) return tl::unexpected(reply.error());
      if (reply->p1 != "Success") {
        return qim::fail("Horlane session validation failed: " +
                         ks::robj_failure_text(*reply, "Session validation failed."));
      }
      record.hub_account_document.reset();
      if (reply->p3.size() >= 4) record.hub_account_document = json_document_text(reply->p3[3]);
      record.hub_document_token = record.session_token;
    }
    record.sign_in_state = SessionStage::ServicesReady;
  }
  return SignInOutcome{record, std::nullopt, step};
}

}  // namespace qim_app_shared::core::kd_core::eauth
