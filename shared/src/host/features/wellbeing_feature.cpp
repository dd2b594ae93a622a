/*
 * Drives the wellbeing page and the habit detail page from the host's frame phases, commands and
 * wake times. Pushed changes, reconnects and resumes only mark the shared controller state as
 * needing a sync; the controller itself runs later, in the phase after the pages synced, and only
 * while one of the two pages is shown. The handles are passed to the controller, the dialogs and
 * the mounts, so they all work on one state. The detail page object is shared with the mounts in
 * the same way.
 */
#include "host/features/wellbeing_feature.h"

#include <algorithm>
#include <mutex>

#include "core/kdCore/realtime_signals.h"
#include "core/wellbeing/controller_hooks.h"
#include "host/wellbeing_mounts.h"
#include "pages/wellbeing/habit_detail/habit_detail_loads.h"
#include "pages/wellbeing/habit_detail/habit_detail_state.h"
#include "pages/wellbeing/habit_detail/habit_detail_step.h"
#include "pages/wellbeing/new_entry/new_entry.h"
#include "pages/wellbeing/page_sections/section_choice.h"
#include "pages/wellbeing_checkin/checkin_dialog.h"
#include "pages/wellbeing_history/view_dialog.h"
#include "pages/wellbeing_manage/manage_dialog.h"
#include "shell/pages/calendar_pages.h"
#include "shell/pages/page_views.h"
#include "wellbeing/controller/wellbeing_page_controller.h"

namespace qim_app_shared::host {

namespace cw = core::wellbeing;
using ui_common::host_argument;
using ui_common::HostCommandKind;
using ui_common::PageKind;

// The detail page is made once and kept for the feature's lifetime: an account reset closes it in
// place, so the pointer given to the mounts stays the current one.
WellbeingFeature::WellbeingFeature(HostShared& host, realtime_events::RealtimeHostCells& pushed)
    : m_host(host), m_pushed(pushed), m_detail_page(std::make_shared<pages::wellbeing::HabitDetailPage>()) {}

bool WellbeingFeature::shown() const {
  const auto page = m_host.page();
  return page == PageKind::Wellbeing || page == PageKind::WellbeingHabitDetail;
}

// Reads the time under the state's mutex. Zero or a negative time counts as no answer yet and
// gives nullopt.
std::optional<std::int64_t> WellbeingFeature::habits_updated_ms() const {
  std::lock_guard lock(m_handles.state->mutex);
  const std::int64_t at = m_handles.state->state.model.server_now_ms;
  return at > 0 ? std::optional(at) : std::nullopt;
}

void WellbeingFeature::frame_step(FramePhase phase, FrameContext& frame) {
  if (phase == FramePhase::PushedEvents) {
    // Every pushed wellbeing change, this client's own included, asks for a sync.
    if (std::exchange(m_pushed.wellbeing_dirty, false)) cw::mark_wellbeing_sync_dirty(*m_handles.state);
  } else if (phase == FramePhase::PagesSynced) {
    // Wellbeing data changed while the realtime connection was down is fetched again.
    if (core::kd_core::take_wellbeing_resync_flag() && frame.gate.signed_in) {
      // The flag is taken first in the condition, so the take also runs while signed out; the sync
      // is marked only with a signed-in gate.
      cw::mark_wellbeing_sync_dirty(*m_handles.state);
    }
    // The pages' controller runs before the page syncs.
    if (shown()) {
      pages::wellbeing_controller::run_wellbeing_page(m_handles);
      if (m_host.views->overlay) {
        pages::wellbeing_checkin::show_checkin_page(*m_host.views->overlay, m_handles);
        pages::wellbeing_manage::show_habit_manage_page(*m_host.views->overlay, m_handles);
      }
    } else {
      // Runs in this phase of every frame spent on another page, so the check-in dialog's state
      // does not carry over to the next visit.
      pages::wellbeing_checkin::checkin_dialog_reset(*m_handles.state);
    }
  }
}

// The pages want the frame that takes a task's result or starts a due read.
bool WellbeingFeature::needs_frame() {
  // A page other than these two gets false, so wellbeing work does not keep frames running behind
  // it.
  const auto page = m_host.page();
  if (page == PageKind::Wellbeing) return cw::wellbeing_frame_pump(m_handles, cw::WellbeingPageKind::Wellbeing);
  if (page == PageKind::WellbeingHabitDetail) {
    return cw::wellbeing_frame_pump(m_handles, cw::WellbeingPageKind::HabitDetail, [this] {
      // The detail page has two slots of its own beside the controller's, and a result in either
      // is reason enough for a frame. The state is null-checked first because the slots are
      // reached through it.
      const auto& state = m_detail_page->state;
      return state && (pages::wellbeing::habit_detail_has_result(*state->load_slot) ||
                       pages::wellbeing::habit_detail_has_result(*state->snapshot_slot));
    });
  }
  return false;
}

std::optional<rt::Instant> WellbeingFeature::next_deadline(rt::Instant now) {
  if (!shown()) return std::nullopt;
  // A wake time already past is raised to `now`: one due 5 ms ago gives `now`, one due in 200 ms
  // is returned as it is.
  if (auto wake_at = pages::wellbeing_controller::wellbeing_next_wake(m_handles)) return std::max(*wake_at, now);
  return std::nullopt;
}

// Clears all three holders of account data: the detail loads, the detail page and the controller.
// Leaving one out could show the old account's habits to the next.
void WellbeingFeature::reset_for_account() {
  cw::habit_detail_release(m_habit_detail);
  pages::wellbeing::habit_detail_close(*m_detail_page);
  cw::invalidate_wellbeing_controller(m_handles);
}

void WellbeingFeature::mount(shell::pages::PageViewsInputs& inputs, rt::OverlayHandle*) {
  add_wellbeing_mounts(inputs, m_handles, m_detail_page);
}

void WellbeingFeature::handle(const ui_common::HostCommand& command, FrameContext&) {
  // Empty while no views exist or they have no overlay; the two commands that open a dialog then
  // do nothing, while the others still work.
  const auto overlay = m_host.views ? m_host.views->overlay : std::nullopt;
  switch (command.kind) {
    case HostCommandKind::RefreshWellbeing:
      cw::wellbeing_controller_mark_open(*m_handles.state);
      return;
    case HostCommandKind::RefreshHabitDetail:
      pages::wellbeing::habit_detail_refresh(*m_detail_page, m_handles);
      return;
    case HostCommandKind::SelectWellbeingSection:
      // A command whose argument gives no section is dropped, and the current choice stays.
      if (auto section = host_argument<cw::WellbeingSection>(command)) {
        pages::wellbeing::select_wellbeing_section(*m_handles.state, *section);
      }
      return;
    case HostCommandKind::WellbeingNew:
      if (overlay) pages::wellbeing::open_wellbeing_new_dialog(*overlay, m_handles, m_host.calendar->store.time_zone());
      return;
    case HostCommandKind::OpenHistoryRange:
      if (overlay) pages::wellbeing_history::open_history_range_dialog(*overlay, m_handles);
      return;
    case HostCommandKind::SetWellbeingView:
      if (auto view = host_argument<cw::WellbeingView>(command)) cw::wellbeing_controller_open(m_handles, *view);
      return;
    default:  // another feature's: the owner table never routes it here
      return;
  }
}

// Changes made while paused are fetched again.
void WellbeingFeature::resumed() { cw::mark_wellbeing_sync_dirty(*m_handles.state); }

}  // namespace qim_app_shared::host
