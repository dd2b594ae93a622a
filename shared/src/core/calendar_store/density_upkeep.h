#pragma once
// Keeping the year view's density in step with the store's own rows: counted
// changes adjust day cells, uncountable ones mark them stale, entries that no
// longer fit the store go. All of these run on a state the caller holds
// locked (or owns privately) and take no lock themselves.

#include <optional>
#include <span>
#include <string>
#include <utility>

#include "core/calendar_store/store_state.h"

namespace qim_app_shared::core::calendar_store {

enum class Settled { No, Yes };

/// (counted, counted as all-day) of one row on one date under a role.
std::pair<bool, bool> event_density_contribution(const StoredEvent& row, const calendar_time::Date& date,
                                                 std::string_view role);
/// The day cell that the store's own rows give for one calendar and date.
DensityDay day_density(const StoreState& state, std::string_view calendar_id,
                                      const calendar_time::Date& date, std::string_view role);

void apply_event_change_to_density(StoreState& state, const StoredEvent* old_row,
                                   const StoredEvent* new_row, Settled settled);
void prune_density_entries(StoreState& state);
void refresh_density_for_window(StoreState& state, const calendar_time::Date& start, const calendar_time::Date& end,
                                std::span<const std::string> calendar_ids);

}  // namespace qim_app_shared::core::calendar_store
