#pragma once
// Row changes applied to a state (the live one under the lock, or a copy
// being built), each with its density upkeep, all rows of a call in one pass
// over the tables.

#include <vector>

#include "core/calendar_store/density_upkeep.h"
#include "core/calendar_store/store_state.h"

namespace qim_app_shared::core::calendar_store {

enum class SameId {
  ReplaceFirst,  // the row takes the place of the first row holding its id
  ReplaceAll,    // every row holding its id goes; the row comes after all others
};

/// Inserts or replaces each row (rows without an id are skipped), in order.
void put_staged_rows(StoreState& state, std::vector<StoredEvent> rows, SameId same_id, Settled settled);

}  // namespace qim_app_shared::core::calendar_store
