#pragma once
// The account's changes that wait in the journal for the services, laid over
// the events the store holds: a new event where it will stand, an edited one
// with its edit, an occurrence a series change reaches as that change leaves
// it, and an event whose deletion waits gone.

#include <set>
#include <string>

#include "core/calendar_store/calendar_handle.h"
#include "core/horlane/mutation_journal.h"

namespace qim_app_shared::core::calendar_store {

struct WaitingChangesShown {
  /// The events the waiting changes touch, deleted ones included.
  std::set<std::string> shown;
  /// The store changed.
  bool changed = false;
};

/// Puts each event as all its waiting changes leave it (oldest first) into
/// `store` where it differs from what the store holds, and takes off those
/// whose deletion waits. Applied again to what it produced, it changes
/// nothing.
WaitingChangesShown show_waiting_changes_in(CalendarHandle& store, const horlane::HorlaneMutationQueue& waiting);

/// Takes event `id` off the pages; whether the store held it.
bool remove_event(CalendarHandle& store, const std::string& id);

}  // namespace qim_app_shared::core::calendar_store
