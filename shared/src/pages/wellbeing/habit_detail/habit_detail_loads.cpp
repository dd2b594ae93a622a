/*
 * Starts the loads behind a habit's detail page. Cells the shared model already covers are shown
 * at once; otherwise a snapshot read is started to fill the gap, and in both cases a window load
 * follows in the background. The shared state is read under its mutex and copied out, so the
 * session and the tasks are handled after the lock is released. Tasks report through slots, using
 * the generation number they were started with.
 */
#include "pages/wellbeing/habit_detail/habit_detail_loads.h"

#include <mutex>

#include "core/kdSockets/runtime_services.h"
#include "core/wellbeing/detail_windows_loader.h"
#include "core/wellbeing/window_plan.h"
#include "vantrel_app/native/future.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace wb = core::wellbeing;

}  // namespace

wellbeing_controller::MutationScope page_scope(const wb::WellbeingControllerState& s) {
  return {s.account, s.model.generation, s.sign_in_generation};
}

// Matches the whole text. "connection" is also what start_habit_detail_load stores when its load
// slot does not start.
bool is_transient_detail_error(const std::string& text) {
  return text == "210138" || text == "210183" || text == "219907" || text == "connection";
}

void reset_detail_slot(wb::HabitDetailSlot& slot) {
  // The UI is woken only if the reset reports true.
  if (slot.reset()) core::kd_sockets::wake_ui();
}

bool habit_detail_has_result(const wb::HabitDetailSlot& slot) { return slot.has_result(); }

// A finished result that has not been taken yet still keeps the slot from being idle.
bool detail_slot_idle(const wb::HabitDetailSlot& slot) { return !slot.in_flight() && !slot.has_result(); }

void start_habit_detail_load(const wb::WellbeingPageHandles& handles, HabitDetailState& state, bool force) {
  bool covered = false;
  std::optional<wb::HabitDetailData> from_model;
  std::shared_ptr<const wb::WellbeingClock> clock;
  std::int64_t valid_until_ms = 0;
  {
    std::lock_guard lock(handles.state->mutex);
    const auto& s = handles.state->state;
    const auto& model = s.model;
    clock = s.clock;
    valid_until_ms = model.next_boundary_ms;
    covered = wb::coverage_gaps(model.coverage.ranges, state.habit_uuid, state.window_from, state.window_to).empty();
    if (covered) {
      wb::HabitDetailData data;
      const auto& cells = model.cells.get();
      // Keys are ordered by habit, then date, so the scan starts at the window's first day and
      // ends at the next habit or at window_to, which is excluded.
      for (auto it = cells.lower_bound({state.habit_uuid, state.window_from});
           it != cells.end() && it->first.first == state.habit_uuid && it->first.second < state.window_to; ++it) {
        data.cells.emplace(it->first.second, it->second);
      }
      const auto epoch = model.coverage.epochs.find(state.habit_uuid);
      data.epoch = epoch == model.coverage.epochs.end() ? 0 : epoch->second;
      data.valid_until_ms = model.next_boundary_ms;
      from_model = std::move(data);
    }
  }
  // Details already on the page are kept; the model's cells only fill an empty page.
  if (!state.detail && from_model) {
    state.detail = std::move(from_model);
    state.dirty = true;
  }
  // Without a session nothing is started, but cells taken from the model above stay on the page
  // beside the error.
  auto session = wellbeing_controller::mutations_session_snapshot(handles, state.scope);
  if (!session) {
    state.error_text = wb::write_failure_code(session.error());
    state.dirty = true;
    return;
  }
  reset_detail_slot(*state.snapshot_slot);
  if (!covered && !state.detail) {
    if (auto generation = state.snapshot_slot->start("")) {
      // Captures copies, so later changes to the page's habit or window do not affect a running
      // task.
      core::kd_sockets::spawn_task([slot = state.snapshot_slot, g = *generation, account = state.scope.owner_uuid,
                                    data_generation = state.scope.generation, habit = state.habit_uuid,
                                    from = state.window_from, to = state.window_to] {
        wb::detail_snapshot_read_task(slot, g, account, data_generation, habit, from, to);
      });
    }
  }
  wb::DetailWindowLoad load;
  load.account = state.scope.owner_uuid;
  load.session = std::move(session->first);
  load.generation = state.scope.generation;
  load.write_receipt = std::move(session->second);
  load.habit_uuid = state.habit_uuid;
  load.first_date = state.window_from;
  load.end_date = state.window_to;
  load.epoch = state.seen_epoch;
  load.valid_until_ms = valid_until_ms;
  load.force = force;
  auto generation = state.load_slot->start("");
  if (!generation) {
    state.error_text = "connection";
    state.dirty = true;
    return;
  }
  // The lambda is mutable because it moves the load and the clock out of its own captures.
  core::kd_sockets::spawn_task([slot = state.load_slot, g = *generation, load = std::move(load), clock]() mutable {
    qim::vantrel_app::native::block_on(wb::load_detail_windows_task(slot, g, std::move(load), std::move(clock)));
  });
  core::kd_sockets::wake_ui();
}

}  // namespace qim_app_shared::pages::wellbeing
