#include "core/horlane/event_search.h"

namespace qim_app_shared::core::horlane {

qim::Result<Rows> search_events(const HorlaneClient& client, const std::string& text) {
  auto reply = horlane_call(client, "HAPI_SearchEventsAuto", {text, "ndl", "10"}, {}, {});
  if (!reply) return tl::unexpected(reply.error());
  return std::move(reply->p4);
}

}  // namespace qim_app_shared::core::horlane
