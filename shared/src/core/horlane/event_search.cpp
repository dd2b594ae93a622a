/*
 * A failed call hands its error back unchanged; otherwise the rows of the reply are moved, in
 * their order, into the events returned.
 */
#include "core/horlane/event_search.h"

namespace qim_app_shared::core::horlane {

qim::Result<std::vector<SentEvent>> search_events(const HorlaneClient& client, const std::string& text) {
  auto reply = horlane_call(client, "HAPI_SearchEventsAuto", {text, "ndl", "10"}, {}, {});
  if (!reply) return tl::unexpected(reply.error());
  std::vector<SentEvent> found;
  found.reserve(reply->p4.size());
  for (auto& row : reply->p4) found.emplace_back(std::move(row));
  return found;
}

}  // namespace qim_app_shared::core::horlane
