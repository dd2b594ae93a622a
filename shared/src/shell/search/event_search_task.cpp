/*
 * Runs one search request and hands its outcome, rows or error text, to the slot.
 */
#include "shell/search/event_search_task.h"

#include "core/horlane/event_search.h"

namespace qim_app_shared::shell::search {

using ui_common::EventSearchFound;
using ui_common::SearchSlot;

void event_search_task(const core::horlane::HorlaneClient& client, std::string text, std::shared_ptr<SearchSlot> slot,
                       std::uint64_t generation) {
  auto rows = core::horlane::search_events(client, text);
  // The text is moved only after the request has used it; it travels with the rows so they can be
  // matched to the current query.
  client_task::TaskResult<EventSearchFound> outcome =
      rows ? client_task::TaskResult<EventSearchFound>(EventSearchFound{std::move(text), std::move(*rows)})
           : tl::unexpected(rows.error().message);
  slot->finish(generation, std::move(outcome));
}

}  // namespace qim_app_shared::shell::search
