#pragma once
// Saving and loading one cached wellbeing view ("today", "week" or "month")
// in the account's store. A view is spread over rows: "meta" holds the
// cache object without its three maps, each record has a row of its own
// and cells and periods are grouped per habit and month, so a save rewrites
// only what changed. An older one-row snapshot is still read.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/kdSockets/client_task/task_slot.h"
#include "core/wellbeing/wellbeing_cache.h"

namespace qim_app_shared::core::wellbeing {

/// The cache slot's result: a stored view, or none (nothing stored, or a
/// finished save); its error texts are "storage" and "account".
using CacheSlot = client_task::TaskSlot<std::optional<WellbeingCache>>;

/// Writes the view's rows in one transaction; gives the rows changed, or
/// "storage" with the stored rows unchanged.
tl::expected<std::int64_t, std::string> save_wellbeing_cache(const std::filesystem::path& path,
                                                             std::string_view view, const WellbeingCache& cache);
/// Reads the view: its rows, else its own or the 'legacy' one-row snapshot;
/// none when neither holds it; "storage" for anything unreadable.
tl::expected<std::optional<WellbeingCache>, std::string> load_wellbeing_cache(const std::filesystem::path& path,
                                                                              std::string_view view);

/// Task bodies, run on a runtime worker: save or load for `user_uuid`, then
/// store the outcome in `slot` if `slot_generation` is still current. A
/// cache with an empty generation is not saved and the store is not opened.
void save_wellbeing_cache_task(std::shared_ptr<CacheSlot> slot, std::uint64_t slot_generation,
                               std::string user_uuid, std::string view, WellbeingCache cache);
void load_wellbeing_cache_task(std::shared_ptr<CacheSlot> slot, std::uint64_t slot_generation,
                               std::string user_uuid, std::string view);

}  // namespace qim_app_shared::core::wellbeing
