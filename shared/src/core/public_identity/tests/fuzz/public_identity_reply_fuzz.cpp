// Public-identity replies: the user's handle and display name.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/kdSockets/robj.h"
#include "core/public_identity/public_identity.h"

// Bytes that robj_decode refuses end the run early. The decoded reply is checked against its own
// req, so the operation always matches and later checks are reached.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto reply = qim_app_shared::core::kd_sockets::robj_decode(
      std::string_view(reinterpret_cast<const char*>(data), size));
  if (!reply) return 0;
  (void)qim_app_shared::core::public_identity::public_identity_parse(*reply, reply->req, "owner-uuid");
  return 0;
}
