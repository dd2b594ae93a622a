#pragma once
// The background search: one calendar-service request for the typed text,
// its rows stored in the search slot unless a newer search replaced it.

#include <cstdint>
#include <memory>
#include <string>

#include "core/horlane/client.h"
#include "ui_common/event_search_state.h"

namespace qim_app_shared::shell::search {

/// Runs on a worker thread: searches the user's events for the text, then
/// stores the found rows (or the failure's text) in `slot` when its
/// generation is still `generation`, and wakes the UI.
void event_search_task(const core::horlane::HorlaneClient& client, std::string text,
                       std::shared_ptr<ui_common::SearchSlot> slot, std::uint64_t generation);

}  // namespace qim_app_shared::shell::search
