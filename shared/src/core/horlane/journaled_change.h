#pragma once
// What a change stored in the journal is about, read from its request and
// answer so that the pages need not know the operations' field layouts:
// the events it touched, and the title the user gave it.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/horlane/mutation_journal.h"

namespace qim_app_shared::core::horlane {

/// The ids of the events a journaled change touched: the edited or deleted
/// event, a new event once the services answered with its id, the series of
/// a series change and, for a split, the series that carries on.
std::vector<std::string> journaled_change_event_ids(const HorlaneMutationRecord& record);

/// Whether the change deletes an event (or a whole series by its id).
bool journaled_change_deletes_event(const HorlaneMutationRecord& record);

/// For a split the services answered: the series that now ends before the
/// occurrence, and the one that carries on from it; none for anything else.
std::optional<std::pair<std::string, std::string>> journaled_split(const HorlaneMutationRecord& record);

/// The title an event write carried; none for other changes and untitled
/// writes.
std::optional<std::string> journaled_change_title(const HorlaneMutationRecord& record);

}  // namespace qim_app_shared::core::horlane
