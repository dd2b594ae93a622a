// Contacts-service replies: a page of accepted contacts with its counters.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/kdSockets/robj.h"
#include "core/relationships/relationships_client.h"

namespace rel = qim_app_shared::core::relationships;

// Decodes the bytes first, so the parser sees what the decoder lets through and undecodable input
// ends the run early.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto reply = qim_app_shared::core::kd_sockets::robj_decode(
      std::string_view(reinterpret_cast<const char*>(data), size));
  if (!reply) return 0;
  (void)rel::relationships_parse_contact_page(*reply);
  // The bound is inclusive: the index just past the last text is read too, which is index 0 when
  // p3 is empty.
  for (std::size_t i = 0; i <= reply->p3.size(); ++i) (void)rel::relationships_counter(reply->p3, i);
  return 0;
}
