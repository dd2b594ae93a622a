// Calendar-service replies past the window loads: an envelope read from the
// wire, then decoded as the edit context of an event (with its recurrence
// sets) for every scope, and as a unified listing.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/horlane/edit_context/edit_context.h"
#include "core/horlane/edit_context/recurrence_set.h"
#include "core/horlane/unified.h"
#include "core/kdSockets/robj.h"

namespace horlane = qim_app_shared::core::horlane;
namespace ec = horlane::edit_context;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto reply = qim_app_shared::core::kd_sockets::robj_decode(
      std::string_view(reinterpret_cast<const char*>(data), size));
  if (!reply) return 0;
  for (const auto scope : {ec::EditScope::This, ec::EditScope::Following, ec::EditScope::All}) {
    for (const bool key_sent : {false, true}) {
      (void)ec::decode_event_edit_context(reply->p3, reply->p4, reply->p5, scope, key_sent);
    }
  }
  for (const auto& row : reply->p4) (void)ec::parse_recurrence_set(row);
  (void)horlane::join_unified_event_rows(*reply);
  return 0;
}
