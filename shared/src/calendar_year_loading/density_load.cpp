/*
 * Loads density windows from the service on a worker and later merges them into the calendar
 * store. density_windows_start_load claims the slot and hands its generation to the spawned task,
 * which gathers the answers chunk by chunk and finishes the slot under that generation. The
 * fingerprint and store revision pass from request to result untouched, and
 * apply_density_load_result compares both before it changes the store.
 */
#include "calendar_year_loading/density_load.h"

#include <algorithm>

#include "core/calendar_store/density_state.h"
#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::calendar_year_loading {

namespace horlane = core::horlane;
namespace store_density = qim_app_shared::core::calendar_store;

client_task::TaskResult<DensityLoadResult> load_density_windows(const DensityLoadRequest& request) {
  DensityLoadResult result{request.fingerprint, request.store_revision, {}, {}};
  // No windows is a success with an empty result, reached without making a client.
  if (request.windows.empty()) return result;
  const horlane::HorlaneClient client = horlane::horlane_client(request.credentials);
  for (const auto& [key, selectors] : request.windows) {
    // With a limit of 200, 450 selectors give the ranges [0, 200), [200, 400) and [400, 450). A
    // window without selectors sends nothing.
    for (std::size_t first = 0; first < selectors.size(); first += horlane::kDensityMaxSelectors) {
      const std::size_t last = std::min(selectors.size(), first + horlane::kDensityMaxSelectors);
      horlane::DensityChunk chunk{key.start, key.end, request.zone_name,
                                  std::vector<DensitySelector>(selectors.begin() + static_cast<std::ptrdiff_t>(first),
                                                               selectors.begin() + static_cast<std::ptrdiff_t>(last))};
      auto answer = horlane::horlane_load_density_chunk(client, chunk);
      // Returning here discards the windows gathered so far and leaves the remaining chunks
      // unsent.
      if (!answer) return tl::unexpected(answer.error().message);
      for (auto& w : answer->windows) result.windows.push_back(std::move(w));
      for (auto& id : answer->forbidden) result.forbidden.push_back(std::move(id));
    }
  }
  return result;
}

void density_load_task(std::shared_ptr<DensitySlot> slot, DensityLoadRequest request,
                       std::uint64_t generation) {
  auto result = load_density_windows(request);
  slot->finish(generation, std::move(result));
}

qim::Result<void> density_windows_start_load(std::shared_ptr<DensitySlot> slot,
                                             DensityLoadRequest request) {
  // The slot is claimed before anything is spawned, so a refused start leaves no task behind.
  auto generation = slot->start("");
  if (!generation) return tl::unexpected(generation.error());
  // The captured shared pointer keeps the slot alive until the task ends; mutable lets the body
  // move its captures out.
  core::kd_sockets::spawn_task([slot, g = *generation, request = std::move(request)]() mutable {
    density_load_task(std::move(slot), std::move(request), g);
  });
  return {};
}

DensityApplication apply_density_load_result(
    qim_app_shared::core::calendar_store::CalendarHandle& store, DensityLoadResult result,
    const std::string& current_fingerprint) {
  if (result.fingerprint != current_fingerprint) return DensityApplication::Dropped;
  std::vector<store_density::DensityWindow> windows;
  windows.reserve(result.windows.size());
  for (auto& w : result.windows) {
    std::vector<store_density::DensityRun> runs;
    runs.reserve(w.runs.size());
    for (const auto& r : w.runs) runs.push_back({r.count, r.start, r.length, r.all_day});
    windows.push_back(store_density::DensityWindow{std::move(w.calendar_id), std::move(w.zone_name),
                                                   std::move(w.token), std::move(w.role),
                                                   std::move(runs), w.start, w.end});
  }
  auto locked = store.lock();
  auto& state = locked.state();
  // The check and the apply share one lock, so the revision can't move between them. A result
  // loaded at revision 7 is dropped once the store is at 8.
  if (state.revision != result.store_revision || !state.pending_mutations.empty()) {
    return DensityApplication::Dropped;
  }
  store_density::apply_density_result(state, std::move(windows), result.forbidden);
  return DensityApplication::Applied;
}

}  // namespace qim_app_shared::calendar_year_loading
