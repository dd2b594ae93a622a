// Posts-service replies: a page of posts with its total.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/kdSockets/robj.h"
#include "core/posts/client/posts_client.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto reply = qim_app_shared::core::kd_sockets::robj_decode(
      std::string_view(reinterpret_cast<const char*>(data), size));
  // Input that does not decode ends here; a decoded envelope may lack texts, rows or nested posts,
  // and the mapping has to cope with that.
  if (!reply) return 0;
  (void)qim_app_shared::core::posts::posts_page_from_reply(*reply, 0, 20);
  return 0;
}
