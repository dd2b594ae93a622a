#include "shell/search/event_search_task.h"

namespace qim_app_shared::shell::search {

using ui_common::EventSearchFound;
using ui_common::SearchSlot;

void event_search_task(const core::horlane::HorlaneClient& client, std::string text, std::shared_ptr<SearchSlot> slot,
                       std::uint64_t generation) {
  auto reply = core::horlane::horlane_call(client, kSearchOperation, {text, "ndl", "10"}, {}, {});
  client_task::TaskResult<EventSearchFound> outcome =
      reply ? client_task::TaskResult<EventSearchFound>(EventSearchFound{std::move(text), std::move(reply->p4)})
            : tl::unexpected(reply.error().message);
  slot->finish(generation, std::move(outcome));
}

}  // namespace qim_app_shared::shell::search
