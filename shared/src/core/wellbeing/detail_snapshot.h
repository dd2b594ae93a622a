#pragma once
// Cached habit detail windows in the account's wellbeing store: the read of
// one window under the current generation, checked cell by cell, and the
// write of a freshly loaded window that keeps only the newest windows.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "core/kdSockets/client_task/task_slot.h"
#include "core/wellbeing/habit_detail_data.h"

namespace qim_app_shared::core::wellbeing {

/// How many windows the store keeps: those first stored most recently.
inline constexpr int kKeptDetailWindows = 128;

/// A detail page slot: a window, none (nothing cached), or "storage" /
/// "account".
using HabitDetailSlot = client_task::TaskSlot<std::optional<HabitDetailData>>;

/// The window cached for `habit_uuid` from `first_date` up to `end_date`
/// under `generation`, with `from_cache` set; none when nothing is stored
/// under that generation; "storage" for anything unreadable or a cell that
/// does not belong to the window, "account" for a blank account.
tl::expected<std::optional<HabitDetailData>, std::string> read_detail_snapshot(std::string_view account,
                                                                              std::string_view generation,
                                                                              std::string_view habit_uuid,
                                                                              std::string_view first_date,
                                                                              std::string_view end_date);

/// Stores `data` under `key` and `generation` (an existing key keeps its
/// place in the eviction order), then drops all but the newest windows.
/// Fails silently: only the cache entry is lost.
void store_detail_window(std::string_view account, std::string_view generation, std::string_view key,
                         const HabitDetailData& data);

/// The task body: reads the window and stores the outcome in `slot` when
/// `slot_generation` is still the slot's; wakes the UI either way.
void detail_snapshot_read_task(std::shared_ptr<HabitDetailSlot> slot, std::uint64_t slot_generation,
                               std::string account, std::string generation, std::string habit_uuid,
                               std::string first_date, std::string end_date);

}  // namespace qim_app_shared::core::wellbeing
