#include "core/kdCore/eauth/password_reset.h"

#include "base/unicode_space.h"
#include "core/kdCore/eauth/identity_client.h"
#include "core/kdSockets/text_util.h"
#include "core/kdSockets/uuid.h"

namespace qim_app_shared::core::kd_core::eauth {

qim::Result<void> request_password_reset(const std::string& email) {
  const std::string trimmed(qim::trim_unicode_space(email));
  if (trimmed.empty()) return qim::fail("email is empty");
  kd_sockets::RObj request;
  request.p3 = {trimmed, kd_sockets::uuid_v7()};
  auto reply = identity_call(std::move(request), "EAAPI_RequestPasswordReset", identity_backend_config());
  if (!reply) return tl::unexpected(reply.error());
  if (reply->p1 != "Success") return tl::unexpected(identity_failure(*reply, "password reset request failed"));
  return {};
}

}  // namespace qim_app_shared::core::kd_core::eauth
