// The device_install_id file in the user's data folder, which anyone able
// to write there may have replaced: what is taken from it is a UUID in the
// one spelling this installation writes, and reads back as itself.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/kdCore/device_identity.h"
#include "core/kdSockets/uuid.h"

namespace kc = qim_app_shared::core::kd_core;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto id = kc::stored_install_id(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!id) return 0;
  if (id->size() != 36 || !qim_app_shared::core::kd_sockets::is_uuid_text(*id)) __builtin_trap();
  for (const char c : *id) {
    if (c >= 'A' && c <= 'Z') __builtin_trap();
  }
  if (kc::stored_install_id(*id) != id) __builtin_trap();
  return 0;
}
