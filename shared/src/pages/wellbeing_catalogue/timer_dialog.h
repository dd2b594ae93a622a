#pragma once
// The timer of a duration habit: its running or paused timer with a live
// clock and the actions pause, resume, finish and discard, or, without one,
// a new stopwatch or countdown. Each change goes to the wellbeing outbox;
// once the outbox no longer holds it the timer is loaded again.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/wellbeing/controller_state.h"
#include "core/wellbeing/request.h"
#include "core/wellbeing/timer_load_task.h"
#include "pages/wellbeing_catalogue/timer_rules.h"
#include "wellbeing/controller/mutation_scope.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::wellbeing_catalogue {

struct CatalogueDialog;

using TimerClock = std::function<std::chrono::steady_clock::time_point()>;

struct TimerDialogState {
  std::string habit_uuid;
  std::string message;
  std::optional<core::wellbeing::LoadedTimers> data;
  TimerChoice choice;
  std::optional<core::wellbeing::WellbeingRequest> pending_write;
  std::chrono::steady_clock::time_point loaded_at{};
  std::shared_ptr<core::wellbeing::TimerSlot> load = std::make_shared<core::wellbeing::TimerSlot>();
  bool saving = false;
  bool settled = false;
  bool needs_rebuild = true;
};

struct TimerDialog {
  TimerDialogState state;
  wellbeing_controller::MutationScope scope;
  core::wellbeing::WellbeingPageHandles handles;
  qim::vantrel_overlay::dialog::OverlayHandle overlay;
  qim::vantrel_overlay::dialog::WidgetId body = 0;
  std::shared_ptr<std::atomic<bool>> buttons_enabled = std::make_shared<std::atomic<bool>>(true);
  /// The clock the dialog and its timer clock read; tests install their own.
  TimerClock clock = [] { return std::chrono::steady_clock::now(); };
};

/// A queued write of the outbox journal and where it stands.
struct PendingMutationView {
  core::wellbeing::WellbeingRequest request;
  std::string response_code;
  bool under_review = false;
};
std::vector<PendingMutationView> pending_mutations_snapshot(core::wellbeing::WellbeingControllerCell& cell);

/// "Timer" of the catalogue: the timer of the picked duration habit; the
/// catalogue then closes. Null when nothing opened.
std::shared_ptr<TimerDialog> open_timer_dialog(CatalogueDialog& catalogue, TimerClock clock = {});

/// "Refresh": loads the timers again (only marks the page for fresh data
/// while a write waits in the outbox).
void refresh_timer_dialog(TimerDialog& dialog);
/// "Save": hands the chosen action to the outbox, or resends the kept one.
void send_timer_action(TimerDialog& dialog);
/// The per-frame hook.
void build_timer_dialog(TimerDialog& dialog, qim::vantrel_overlay::dialog::VantrelController& c,
                        const qim::vantrel_overlay::dialog::DialogBodyFrame& frame);

/// True while the countdown's seconds hold other text than the dialog
/// offered and no write is under way or kept: what the window's close
/// asks about.
bool timer_holds_typed_text(const TimerDialogState& state);

/// Body handlers; each changes nothing while a write is under way or kept.
void choose_timer(TimerDialogState& state, const std::string& value);
void choose_timer_action(TimerDialogState& state, const std::string& action);
void confirm_discard(TimerDialogState& state, bool confirmed);
void choose_timer_mode(TimerDialogState& state, const std::string& mode);
void set_countdown_seconds(TimerDialogState& state, const std::string& text);

}  // namespace qim_app_shared::pages::wellbeing_catalogue
