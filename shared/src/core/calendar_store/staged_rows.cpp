/*
 * Puts a batch of rows into a state through one table edit, committed after the last row. Each row
 * with an id is prepared, then counted into the density against the earliest row holding that id,
 * and only then placed. That order matters because the old row is read from its slot.
 */
#include "core/calendar_store/staged_rows.h"

#include <algorithm>

#include "core/calendar_store/table_editor.h"

namespace qim_app_shared::core::calendar_store {

void put_staged_rows(StoreState& state, std::vector<StoredEvent> rows, SameId same_id, Settled settled) {
  StateRowEdit edit(state);
  TableEditor& table = edit.rows();
  for (StoredEvent& row : rows) {
    prepare_event_row(state, row);
    const std::string id = row.event().id;
    if (id.empty()) continue;
    std::vector<std::size_t> slots = table.slots_of(id);
    std::sort(slots.begin(), slots.end());
    const StoredEvent* old_row = slots.empty() ? nullptr : &state.event_rows().at(slots.front());
    apply_event_change_to_density(state, old_row, &row, settled);
    if (slots.empty()) {
      table.add(std::move(row));
    } else if (same_id == SameId::ReplaceFirst) {
      table.replace(slots.front(), std::move(row));
    } else {
      // Duplicates go too: with the id in slots 2 and 5, both are removed and one row is added.
      for (std::size_t slot : slots) table.remove(slot);
      table.add(std::move(row));
    }
  }
  edit.commit();
}

}  // namespace qim_app_shared::core::calendar_store
