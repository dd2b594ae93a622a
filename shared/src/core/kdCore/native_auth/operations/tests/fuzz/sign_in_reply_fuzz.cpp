// Identity-service replies of a sign-in, as the operations read them. The
// first byte picks the reader; the rest is the input:
//   0  a reply envelope: the sign-in reply's progress record, the service
//      connection's restoration, the refusal sentence, the service
//      credentials and the refresh reply's required entries;
//   1  a credential token: its profile claims and its expiry;
//   2  a base64url text, padded and unpadded.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/kdCore/eauth/identity_client.h"
#include "core/kdCore/native_auth/operations/identity_token.h"
#include "core/kdCore/native_auth/operations/password_sign_in.h"
#include "core/kdCore/native_auth/operations/service_connection.h"
#include "core/kdCore/native_auth/operations/session_refresh.h"
#include "core/kdCore/native_auth/operations/sign_in_notice.h"
#include "core/kdSockets/robj.h"

namespace ks = qim_app_shared::core::kd_sockets;
namespace na = qim_app_shared::core::kd_core::native_auth;
namespace eauth = qim_app_shared::core::kd_core::eauth;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      auto reply = ks::robj_decode(text);
      if (!reply) return 0;
      (void)na::sign_in_reply_to_checkpoint(reply->p3, "someone@example.com");
      (void)na::read_account_restoration(*reply);
      (void)eauth::identity_failure_error(*reply, "Sign-in failed.");
      for (const char* scope : {"zun", "horlane", ""}) (void)eauth::find_service_credential(reply->p4, scope);
      for (std::size_t i = 0; i <= reply->p3.size(); ++i) (void)na::required_reply_entry(reply->p3, i);
      break;
    }
    case 1:
      (void)na::decode_credential_profile(text);
      (void)na::identity_token_usable(text, 1'700'000'000);
      break;
    default:
      (void)na::decode_base64url(text, true);
      (void)na::decode_base64url(text, false);
      break;
  }
  return 0;
}
