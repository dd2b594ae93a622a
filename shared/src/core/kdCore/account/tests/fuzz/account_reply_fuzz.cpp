// The identity service's account identity as the account settings read it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/kdCore/account/account_identity.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)qim_app_shared::core::kd_core::account::decode_account_identity(
      std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
