#pragma once
// The year page's density load. One request names, per window, the calendars
// to ask for; the task sends them in chunks of at most 200 and gathers the
// checked answers. The result is all or nothing: one failed chunk leaves only
// its error. Applying the result to the store happens later, on the UI
// thread, and only when it still fits the store.

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/calendar_store/calendar_handle.h"
#include "core/horlane/client_state.h"
#include "core/horlane/density.h"
#include "core/kdSockets/client_task/task_slot.h"

namespace qim_app_shared::calendar_year_loading {

using core::horlane::DensitySelector;
using core::horlane::SessionCredentials;

/// A window's start and exclusive end; ordered by start, then end.
struct DensityWindowKey {
  std::chrono::year_month_day start;
  std::chrono::year_month_day end;
  auto operator<=>(const DensityWindowKey&) const = default;
};

struct DensityLoadRequest {
  SessionCredentials credentials;
  std::string zone_name;    // the store's display zone ("UTC" when none)
  std::string fingerprint;  // carried through unchanged
  std::map<DensityWindowKey, std::vector<DensitySelector>> windows;
  std::uint64_t store_revision = 0;  // carried through unchanged
};

struct DensityLoadResult {
  std::string fingerprint;
  std::uint64_t store_revision = 0;
  std::vector<core::horlane::DensityWindow> windows;  // in the order received
  std::vector<std::string> forbidden;
};

using DensitySlot = client_task::TaskSlot<DensityLoadResult>;

/// The task body: every window in key order, every chunk in selector order.
client_task::TaskResult<DensityLoadResult> load_density_windows(const DensityLoadRequest& request);
void density_load_task(std::shared_ptr<DensitySlot> slot, DensityLoadRequest request,
                       std::uint64_t generation);
/// Starts the load on a worker; "task already in progress" when one runs.
qim::Result<void> density_windows_start_load(std::shared_ptr<DensitySlot> slot,
                                             DensityLoadRequest request);

enum class DensityApplication { Applied, Dropped };

/// Applies a result under the store lock when its fingerprint is the current
/// one, the store's revision has not moved and no mutation is pending; the
/// caller clears its waiting time and wakes the UI either way.
DensityApplication apply_density_load_result(
    qim_app_shared::core::calendar_store::CalendarHandle& store, DensityLoadResult result,
    const std::string& current_fingerprint);

}  // namespace qim_app_shared::calendar_year_loading
