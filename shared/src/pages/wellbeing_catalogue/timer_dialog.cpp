#include "pages/wellbeing_catalogue/timer_dialog.h"

#include <algorithm>
#include <mutex>

#include "core/kdSockets/runtime_services.h"
#include "core/kdSockets/uuid.h"
#include "core/wellbeing/controller_hooks.h"
#include "pages/wellbeing/dialog_rows/dialog_frame.h"
#include "pages/wellbeing/dialog_rows/dialog_rows.h"
#include "pages/wellbeing/dialog_rows/dialog_write.h"
#include "pages/wellbeing_catalogue/catalogue_dialog.h"
#include "wellbeing/words/ui_words.h"
#include "texts/text_ids.h"
#include "vantrel_app/native/future.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_overlay/dropdown/vantrel_dropdown.h"
#include "wellbeing/widgets/timer_clock/timer_clock.h"

namespace qim_app_shared::pages::wellbeing_catalogue {
namespace {

namespace cw = core::wellbeing;
namespace dd = qim::vantrel_widgets::vantrel_dropdown;
namespace dlg = qim::vantrel_overlay::dialog;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace wc = wellbeing_controller;
namespace ww = wellbeing_words;
using wellbeing::add_caption_text;

constexpr ww::Word kTimer{texts::wellbeing::timer, "Timer"};
constexpr ww::Word kClose{texts::common::close, "Close"};
constexpr ww::Word kRefresh{texts::common::refresh, "Refresh"};
constexpr ww::Word kSave{texts::common::save, "Save"};
constexpr ww::Word kLoading{texts::common::loading, "Loading…"};
constexpr ww::Word kNotDue{texts::wellbeing::not_due, "Not due"};
constexpr ww::Word kCouldNotLoad{texts::wellbeing::could_not_load_refresh, "Could not load. Refresh to retry."};
constexpr ww::Word kSaving{texts::wellbeing::saving_on_this_device, "Saving on this device…"};
constexpr ww::Word kPending{texts::wellbeing::pending_changes, "Pending changes"};
constexpr ww::Word kNeedsReview{texts::wellbeing::needs_review, "Needs review"};
constexpr ww::Word kDurationSeconds{texts::wellbeing::duration_in_seconds, "Duration in seconds"};
constexpr ww::Word kUnchanged{texts::wellbeing::unchanged, "Unchanged"};
constexpr ww::Word kActive{texts::wellbeing::active, "Active"};
constexpr ww::Word kPaused{texts::wellbeing::paused, "Paused"};
constexpr ww::Word kSaveAgain{texts::wellbeing::save_again_to_retry, "Save again to retry."};
constexpr ww::Word kStopwatch{texts::wellbeing::stopwatch, "Stopwatch"};
constexpr ww::Word kCountdown{texts::wellbeing::countdown, "Countdown"};
constexpr ww::Word kStartTimer{texts::wellbeing::start_timer, "Start timer"};
constexpr ww::Word kPause{texts::wellbeing::pause, "Pause"};
constexpr ww::Word kResume{texts::wellbeing::resume, "Resume"};
constexpr ww::Word kFinish{texts::wellbeing::finish_and_record, "Finish and record"};
constexpr ww::Word kDiscard{texts::wellbeing::discard_timer, "Discard timer"};
constexpr ww::Word kDiscardConfirm{texts::wellbeing::discard_this_session_without,
                                   "Discard this session without recording time"};
constexpr ww::Word kExplain{texts::wellbeing::finish_records_elapsed_time,
                            "Finish records elapsed time. Discard records nothing. A countdown does not finish "
                            "automatically."};
constexpr ww::Word kChooseAction{texts::wellbeing::choose_an_action_countdown,
                                 "Choose an action. Countdown duration must be 1–604800 whole seconds. Confirm "
                                 "discarding."};
constexpr ww::Word kElapsed{texts::wellbeing::elapsed_time, "Elapsed time"};
constexpr ww::Word kRemaining{texts::wellbeing::remaining_time, "Remaining time"};
constexpr float kClockHeight = 58.0f;

void wake() { core::kd_sockets::runtime_request_frame(); }
bool locked(const TimerDialogState& s) { return s.saving || s.pending_write.has_value(); }

void add_clock(vc::VantrelController& c, WidgetId parent, const TimerDialog& dialog, const cw::LoadedTimer& t) {
  namespace tc = vw::wellbeing::timer_clock;
  auto clock = std::make_unique<tc::VantrelWellbeingTimerClock>();
  const std::int64_t now = loaded_now_ms(*dialog.state.data);
  std::uint64_t elapsed = timer_elapsed_ms(t.timer, now);
  if (t.timer.mode == "countdown") {
    const auto target = static_cast<std::uint64_t>(std::max<std::int64_t>(t.timer.target_ms, 0));
    clock->countdown_ms = target;
    elapsed = std::min(elapsed, target);
  }
  clock->start = dialog.state.loaded_at;
  clock->accumulated_ms = elapsed;
  clock->running = t.timer.state == "running";
  clock->clock = dialog.clock;
  vc::LayoutProps props;
  props.min_height = props.max_height = kClockHeight;
  vc::controller_insert_child(c, parent, vw::Rect{}, props, std::move(clock));
}

void rebuild_body(TimerDialog& dialog, vc::VantrelController& c) {
  TimerDialogState& s = dialog.state;
  const WidgetId body = dialog.body;
  wellbeing::clear_rows(c, body);
  TimerDialogState* state = &s;
  if (!s.message.empty()) add_caption_text(c, body, s.message);
  if (s.saving) {
    add_caption_text(c, body, ww::word(s.settled ? kPending : kSaving));
    return;
  }
  if (s.pending_write) {
    add_caption_text(c, body, ww::word(s.settled ? kPending : kSaveAgain));
    return;
  }
  if (s.load->in_flight()) {
    add_caption_text(c, body, ww::word(kLoading));
    return;
  }
  if (!s.data) return;
  const cw::LoadedTimers& data = *s.data;
  add_caption_text(c, body, data.habit.habit.title);
  add_caption_text(c, body, ww::word(kExplain));
  if (shows_timer(data, s.choice.selected_timer)) {
    const cw::LoadedTimer& t = data.timers[s.choice.selected_timer];
    if (data.timers.size() >= 2) {
      std::vector<std::pair<std::string, std::string>> timers;
      for (std::size_t i = 0; i < data.timers.size(); ++i) timers.emplace_back(std::to_string(i), data.timers[i].timer.uuid);
      wellbeing::add_dropdown(c, body, dialog.overlay, std::move(timers), std::to_string(s.choice.selected_timer),
                   [state](const std::string& v) { choose_timer(*state, v); });
    }
    add_caption_text(c, body, ww::word(t.timer.state == "paused" ? kPaused : kActive));
    add_caption_text(c, body, ww::word(t.timer.mode == "countdown" ? kRemaining : kElapsed));
    add_clock(c, body, dialog, t);
    std::vector<std::pair<std::string, std::string>> actions{{"", ww::word(kUnchanged)}};
    if (may_pause(t)) actions.emplace_back("pause", ww::word(kPause));
    if (may_resume(t, loaded_now_ms(data))) actions.emplace_back("resume", ww::word(kResume));
    actions.emplace_back("finish", ww::word(kFinish));
    actions.emplace_back("cancel", ww::word(kDiscard));
    wellbeing::add_dropdown(c, body, dialog.overlay, std::move(actions), s.choice.action,
                 [state](const std::string& v) { choose_timer_action(*state, v); });
    if (s.choice.action == "cancel") {
      wellbeing::add_checkbox(c, body, ww::word(kDiscardConfirm), s.choice.discard_confirmed,
                              [state](bool on) { confirm_discard(*state, on); });
    }
    return;
  }
  if (!can_start_timer(data)) {
    add_caption_text(c, body, ww::word(kNotDue));
    return;
  }
  wellbeing::add_dropdown(c, body, dialog.overlay, {{"stopwatch", ww::word(kStopwatch)}, {"countdown", ww::word(kCountdown)}},
               s.choice.mode, [state](const std::string& v) { choose_timer_mode(*state, v); });
  if (s.choice.mode == "countdown") {
    add_caption_text(c, body, ww::word(kDurationSeconds));
    wellbeing::add_text_input(c, body, "", s.choice.countdown_seconds,
                              [state](const std::string& v) { set_countdown_seconds(*state, v); });
  }
  wellbeing::add_dropdown(c, body, dialog.overlay, {{"", ww::word(kUnchanged)}, {"start", ww::word(kStartTimer)}}, s.choice.action,
               [state](const std::string& v) { choose_timer_action(*state, v); });
}

}  // namespace

std::vector<PendingMutationView> pending_mutations_snapshot(cw::WellbeingControllerCell& cell) {
  std::lock_guard lock(cell.mutex);
  std::vector<PendingMutationView> out;
  if (!cell.state.outbox_journal) return out;
  for (const auto& p : cell.state.outbox_journal->pending) {
    out.push_back({p.request, p.response_code, p.state == cw::PendingState::Review});
  }
  return out;
}

std::shared_ptr<TimerDialog> open_timer_dialog(CatalogueDialog& catalogue, TimerClock clock) {
  HabitCatalogueState& c = catalogue.state;
  if (!wc::mutation_scope_matches(*catalogue.handles.state, catalogue.scope) || c.task->in_flight() ||
      !c.timer_habits.contains(c.selected)) {
    return nullptr;
  }
  auto scope = wc::mutation_scope_if_writable(*catalogue.handles.state);
  if (!scope) return nullptr;
  auto dialog = std::make_shared<TimerDialog>();
  if (clock) dialog->clock = std::move(clock);
  dialog->scope = std::move(*scope);
  dialog->handles = catalogue.handles;
  dialog->overlay = catalogue.overlay;
  dialog->state.habit_uuid = c.selected;
  dialog->state.loaded_at = dialog->clock();
  refresh_timer_dialog(*dialog);
  wellbeing::open_column_dialog(
      catalogue.overlay, ww::word(kTimer), 600, [dialog](WidgetId body) { dialog->body = body; },
      [dialog](dlg::VantrelController& vc, const dlg::DialogBodyFrame& frame) { build_timer_dialog(*dialog, vc, frame); },
      dialog->buttons_enabled,
      {{ww::word(kClose), nullptr, true, false},
       {ww::word(kRefresh), [dialog] { refresh_timer_dialog(*dialog); }, false, false},
       {ww::word(kSave), [dialog] { send_timer_action(*dialog); }, false, true}});
  c.close_requested = true;
  wake();
  return dialog;
}

void refresh_timer_dialog(TimerDialog& dialog) {
  TimerDialogState& s = dialog.state;
  if (s.settled) {
    cw::wellbeing_controller_mark_open(*dialog.handles.state);
    return;
  }
  if (locked(s) || s.load->in_flight()) return;
  s.data.reset();
  s.message.clear();
  s.needs_rebuild = true;
  auto session = wc::mutations_session_snapshot(dialog.handles, dialog.scope);
  if (!session) {
    s.message = ww::with_detail(ww::word(kCouldNotLoad), session.error());
  } else if (auto generation = s.load->start(""); !generation) {
    s.message = ww::word(kCouldNotLoad);
  } else {
    core::kd_sockets::spawn_task([slot = s.load, g = *generation, snapshot = std::move(session->first),
                                  receipt = std::move(session->second), data = dialog.scope.generation,
                                  habit = s.habit_uuid]() mutable {
      qim::vantrel_app::native::block_on(
          cw::load_timers_task(slot, g, std::move(snapshot), std::move(data), std::move(receipt), std::move(habit)));
    });
  }
  wake();
}

void send_timer_action(TimerDialog& dialog) {
  TimerDialogState& s = dialog.state;
  if (s.saving || s.settled || s.load->in_flight()) return;
  std::optional<cw::WellbeingRequest> request = s.pending_write;
  if (!request && s.data) request = timer_action_request(*s.data, s.choice, dialog.scope.generation);
  wellbeing::submit_write(dialog.handles, dialog.scope, std::move(request), {s.pending_write, s.saving, s.message},
                          ww::word(kChooseAction));
  s.needs_rebuild = true;
  wake();
}

void build_timer_dialog(TimerDialog& dialog, dlg::VantrelController& c, const dlg::DialogBodyFrame& frame) {
  TimerDialogState& s = dialog.state;
  if (!wc::mutation_scope_matches(*dialog.handles.state, dialog.scope)) {
    wellbeing::set_gate(dialog.buttons_enabled, true);
    if (s.load->reset()) wake();
    wellbeing::close_dialog_later(dialog.overlay, frame.id);
    return;
  }
  if (auto result = s.load->take_result()) {
    if (*result) {
      s.data = std::move(**result);
      s.choice = TimerChoice{};
      s.choice.new_timer_uuid = core::kd_sockets::uuid_v4();
      s.message.clear();
      s.loaded_at = dialog.clock();
    } else {
      s.message = ww::with_detail(ww::word(kCouldNotLoad), result->error());
    }
    s.needs_rebuild = true;
  }
  if (s.saving && s.pending_write) {
    auto status = wc::mutation_status(*dialog.handles.state, dialog.scope, s.pending_write->operation_uuid);
    if (!status) {
      wellbeing::follow_write(dialog.handles, dialog.scope, {s.pending_write, s.saving, s.message});
      s.needs_rebuild = true;
    } else if (*status == wc::MutationProgress::Recorded) {
      const auto pending = pending_mutations_snapshot(*dialog.handles.state);
      auto queued = std::find_if(pending.begin(), pending.end(), [&](const PendingMutationView& p) {
        return p.request.operation_uuid == s.pending_write->operation_uuid;
      });
      if (queued == pending.end()) {
        s.saving = s.settled = false;
        s.pending_write.reset();
        refresh_timer_dialog(dialog);
      } else {
        s.settled = true;
        const std::string message = queued->under_review
                                        ? ww::with_detail(ww::word(kNeedsReview), queued->response_code)
                                        : ww::word(kPending);
        if (message != s.message) {
          s.message = message;
          s.needs_rebuild = true;
        }
      }
    }
  }
  wellbeing::set_gate(dialog.buttons_enabled, !s.saving || s.settled);
  if (s.needs_rebuild && dialog.body != 0) {
    rebuild_body(dialog, c);
    s.needs_rebuild = false;
  }
  wellbeing::report_body_height(c, dialog.body, frame);
}

void choose_timer(TimerDialogState& s, const std::string& value) {
  if (locked(s)) return;
  if (s.data) {
    std::size_t index = 0;
    std::string_view digits = value;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    bool valid = !digits.empty();
    for (char ch : digits) {
      if (ch < '0' || ch > '9' || index > (SIZE_MAX - 9) / 10) {
        valid = false;
        break;
      }
      index = index * 10 + std::size_t(ch - '0');
    }
    s.choice.selected_timer = valid ? index : 0;
    s.choice.action.clear();
    s.choice.discard_confirmed = false;
  }
  s.needs_rebuild = true;
  wake();
}

void choose_timer_action(TimerDialogState& s, const std::string& action) {
  if (locked(s)) return;
  if (s.data) {
    s.choice.action = action;
    s.choice.discard_confirmed = false;
  }
  s.needs_rebuild = true;
  wake();
}

void confirm_discard(TimerDialogState& s, bool confirmed) {
  if (locked(s) || !s.data) return;
  s.choice.discard_confirmed = confirmed;
  wake();
}

void choose_timer_mode(TimerDialogState& s, const std::string& mode) {
  if (locked(s)) return;
  if (s.data) s.choice.mode = mode;
  s.needs_rebuild = true;
  wake();
}

void set_countdown_seconds(TimerDialogState& s, const std::string& text) {
  if (locked(s) || !s.data) return;
  s.choice.countdown_seconds = text;
  wake();
}

}  // namespace qim_app_shared::pages::wellbeing_catalogue
