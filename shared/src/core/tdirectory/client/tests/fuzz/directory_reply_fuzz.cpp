// Directory-service replies: the workspace context a reply's texts carry.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/kdSockets/robj.h"
#include "core/tdirectory/client/directory_client.h"

// Feeds p3 and then each row to the conversion, since both are text lists of any length, shorter
// or longer than the three entries a context holds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto reply = qim_app_shared::core::kd_sockets::robj_decode(
      std::string_view(reinterpret_cast<const char*>(data), size));
  if (!reply) return 0;
  (void)qim_app_shared::core::tdirectory::client::workspace_context_from_texts(reply->p3);
  for (const auto& row : reply->p4) (void)qim_app_shared::core::tdirectory::client::workspace_context_from_texts(row);
  return 0;
}
