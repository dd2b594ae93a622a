/*
 * Runs the dialog that starts, pauses, resumes, finishes or discards a habit's timer. Opening it
 * starts a load on a background task; each frame then takes up a finished load, follows a write in
 * progress and redraws the rows if something asked for it. Row callbacks only change the choice in
 * the shared state and wake the next frame, while Save turns that choice into a request. Once a
 * write is pending the choice is locked, and the timers are loaded afresh when the write has left
 * the outbox.
 */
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
#include "languages/ui_text.h"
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

constexpr languages::TextId kTimer = texts::wellbeing::timer;
constexpr languages::TextId kClose = texts::common::close;
constexpr languages::TextId kRefresh = texts::common::refresh;
constexpr languages::TextId kSave = texts::common::save;
constexpr languages::TextId kLoading = texts::common::loading;
constexpr languages::TextId kNotDue = texts::wellbeing::not_due;
constexpr languages::TextId kCouldNotLoad = texts::wellbeing::could_not_load_refresh;
constexpr languages::TextId kSaving = texts::wellbeing::saving_on_this_device;
constexpr languages::TextId kPending = texts::wellbeing::pending_changes;
constexpr languages::TextId kNeedsReview = texts::wellbeing::needs_review;
constexpr languages::TextId kDurationSeconds = texts::wellbeing::duration_in_seconds;
constexpr languages::TextId kUnchanged = texts::wellbeing::unchanged;
constexpr languages::TextId kActive = texts::wellbeing::active;
constexpr languages::TextId kPaused = texts::wellbeing::paused;
constexpr languages::TextId kSaveAgain = texts::wellbeing::save_again_to_retry;
constexpr languages::TextId kStopwatch = texts::wellbeing::stopwatch;
constexpr languages::TextId kCountdown = texts::wellbeing::countdown;
constexpr languages::TextId kStartTimer = texts::wellbeing::start_timer;
constexpr languages::TextId kPause = texts::wellbeing::pause;
constexpr languages::TextId kResume = texts::wellbeing::resume;
constexpr languages::TextId kFinish = texts::wellbeing::finish_and_record;
constexpr languages::TextId kDiscard = texts::wellbeing::discard_timer;
constexpr languages::TextId kDiscardConfirm = texts::wellbeing::discard_this_session_without;
constexpr languages::TextId kExplain = texts::wellbeing::finish_records_elapsed_time;
// One text serves every choice that gives no request: no action picked, seconds out of range, or a
// discard not confirmed.
constexpr languages::TextId kChooseAction = texts::wellbeing::choose_an_action_countdown;
constexpr languages::TextId kElapsed = texts::wellbeing::elapsed_time;
constexpr languages::TextId kRemaining = texts::wellbeing::remaining_time;
// Used as both minimum and maximum, so the clock row can't stretch or shrink with the layout.
constexpr float kClockHeight = 58.0f;

// State is changed by callbacks between frames, and the change only shows once another frame is
// drawn.
void wake() { core::kd_sockets::runtime_request_frame(); }
// A pending write outlasts the saving flag when a save fails. The choice stays frozen then too,
// because Save will send that same request again.
bool locked(const TimerDialogState& s) { return s.saving || s.pending_write.has_value(); }

// Hands the widget a starting point, not a running value: the time elapsed as of the loaded data,
// and the local clock reading from when that data was taken up. The widget counts on from there by
// itself, so the rows need no rebuild each second.
void add_clock(vc::VantrelController& c, WidgetId parent, const TimerDialog& dialog, const cw::LoadedTimer& t) {
  namespace tc = vw::wellbeing::timer_clock;
  auto clock = std::make_unique<tc::VantrelWellbeingTimerClock>();
  const std::int64_t now = loaded_now_ms(*dialog.state.data);
  std::uint64_t elapsed = timer_elapsed_ms(t.timer, now);
  if (t.timer.mode == "countdown") {
    // A negative target is raised to 0 before the cast; cast directly, -1 would become an enormous
    // unsigned number.
    const auto target = static_cast<std::uint64_t>(std::max<std::int64_t>(t.timer.target_ms, 0));
    clock->countdown_ms = target;
    // An overrun countdown stops at its target: with 95000 ms elapsed and a target of 90000, the
    // widget gets 90000 and nothing remains.
    elapsed = std::min(elapsed, target);
  }
  clock->start = dialog.state.loaded_at;
  clock->accumulated_ms = elapsed;
  clock->running = t.timer.state == "running";
  // Must be the same clock that gave loaded_at, or the difference between the two readings would
  // mean nothing.
  clock->clock = dialog.clock;
  vc::LayoutProps props;
  props.min_height = props.max_height = kClockHeight;
  vc::controller_insert_child(c, parent, vw::Rect{}, props, std::move(clock));
}

// Clears all rows and adds those for the present state. The early returns are in order of
// precedence: a save in progress, a write waiting for a retry, a load, no data, an existing timer,
// no timer due, and last the start form. A message is shown above any of them.
void rebuild_body(TimerDialog& dialog, vc::VantrelController& c) {
  TimerDialogState& s = dialog.state;
  const WidgetId body = dialog.body;
  wellbeing::clear_rows(c, body);
  // The row callbacks keep this raw pointer. It stays valid because the state is part of the
  // dialog, which the callbacks given to open_column_dialog hold by shared pointer.
  TimerDialogState* state = &s;
  if (!s.message.empty()) add_caption_text(c, body, s.message);
  if (s.saving) {
    add_caption_text(c, body, languages::ui_text(s.settled ? kPending : kSaving));
    return;
  }
  if (s.pending_write) {
    add_caption_text(c, body, languages::ui_text(s.settled ? kPending : kSaveAgain));
    return;
  }
  if (s.load->in_flight()) {
    add_caption_text(c, body, languages::ui_text(kLoading));
    return;
  }
  if (!s.data) return;
  const cw::LoadedTimers& data = *s.data;
  add_caption_text(c, body, data.habit.habit.title);
  add_caption_text(c, body, languages::ui_text(kExplain));
  // Has to be checked before indexing: choose_timer accepts any number that parses, without
  // comparing it to the count of timers.
  if (shows_timer(data, s.choice.selected_timer)) {
    const cw::LoadedTimer& t = data.timers[s.choice.selected_timer];
    // The dropdown's value is the index as text, which choose_timer parses back; the uuid is only
    // the label.
    if (data.timers.size() >= 2) {
      std::vector<std::pair<std::string, std::string>> timers;
      for (std::size_t i = 0; i < data.timers.size(); ++i) timers.emplace_back(std::to_string(i), data.timers[i].timer.uuid);
      wellbeing::add_dropdown(c, body, dialog.overlay, std::move(timers), std::to_string(s.choice.selected_timer),
                   [state](const std::string& v) { choose_timer(*state, v); });
    }
    add_caption_text(c, body, languages::ui_text(t.timer.state == "paused" ? kPaused : kActive));
    add_caption_text(c, body, languages::ui_text(t.timer.mode == "countdown" ? kRemaining : kElapsed));
    add_clock(c, body, dialog, t);
    std::vector<std::pair<std::string, std::string>> actions{{"", languages::ui_text(kUnchanged)}};
    if (may_pause(t)) actions.emplace_back("pause", languages::ui_text(kPause));
    // Whether a countdown has time left is judged as of the loaded data, not the moment of
    // drawing.
    if (may_resume(t, loaded_now_ms(data))) actions.emplace_back("resume", languages::ui_text(kResume));
    actions.emplace_back("finish", languages::ui_text(kFinish));
    actions.emplace_back("cancel", languages::ui_text(kDiscard));
    wellbeing::add_dropdown(c, body, dialog.overlay, std::move(actions), s.choice.action,
                 [state](const std::string& v) { choose_timer_action(*state, v); });
    // choose_timer_action asks for a rebuild, so this box appears as soon as discarding is picked
    // and goes again with another action.
    if (s.choice.action == "cancel") {
      wellbeing::add_checkbox(c, body, languages::ui_text(kDiscardConfirm), s.choice.discard_confirmed,
                              [state](bool on) { confirm_discard(*state, on); });
    }
    return;
  }
  if (!can_start_timer(data)) {
    add_caption_text(c, body, languages::ui_text(kNotDue));
    return;
  }
  wellbeing::add_dropdown(c, body, dialog.overlay, {{"stopwatch", languages::ui_text(kStopwatch)}, {"countdown", languages::ui_text(kCountdown)}},
               s.choice.mode, [state](const std::string& v) { choose_timer_mode(*state, v); });
  if (s.choice.mode == "countdown") {
    add_caption_text(c, body, languages::ui_text(kDurationSeconds));
    // Typing reaches set_countdown_seconds, which asks for no rebuild; a rebuild would replace the
    // input on each keystroke.
    wellbeing::add_text_input(c, body, "", s.choice.countdown_seconds,
                              [state](const std::string& v) { set_countdown_seconds(*state, v); });
  }
  wellbeing::add_dropdown(c, body, dialog.overlay, {{"", languages::ui_text(kUnchanged)}, {"start", languages::ui_text(kStartTimer)}}, s.choice.action,
               [state](const std::string& v) { choose_timer_action(*state, v); });
}

}  // namespace

// Copies the outbox entries under the cell's lock, so the caller can search them without holding
// it. With no journal the list is empty, which a caller can't tell from a journal with nothing
// pending.
std::vector<PendingMutationView> pending_mutations_snapshot(cw::WellbeingControllerCell& cell) {
  std::lock_guard lock(cell.mutex);
  std::vector<PendingMutationView> out;
  if (!cell.state.outbox_journal) return out;
  for (const auto& p : cell.state.outbox_journal->pending) {
    out.push_back({p.request, p.response_code, p.state == cw::PendingState::Review});
  }
  return out;
}

// Returns null and leaves the catalogue open if its scope no longer matches, its own load is still
// running, the selected habit has no timers to offer, or the state isn't writable.
std::shared_ptr<TimerDialog> open_timer_dialog(CatalogueDialog& catalogue, TimerClock clock) {
  HabitCatalogueState& c = catalogue.state;
  if (!wc::mutation_scope_matches(*catalogue.handles.state, catalogue.scope) || c.task->in_flight() ||
      !c.timer_habits.contains(c.selected)) {
    return nullptr;
  }
  auto scope = wc::mutation_scope_if_writable(*catalogue.handles.state);
  if (!scope) return nullptr;
  auto dialog = std::make_shared<TimerDialog>();
  // An empty clock keeps the dialog's default. This must come before loaded_at is read below, so
  // that both use the same clock.
  if (clock) dialog->clock = std::move(clock);
  dialog->scope = std::move(*scope);
  dialog->handles = catalogue.handles;
  dialog->overlay = catalogue.overlay;
  dialog->state.habit_uuid = c.selected;
  dialog->state.loaded_at = dialog->clock();
  // The load starts before the dialog has a body. needs_rebuild stays set until a frame finds the
  // body id, so the first rows aren't lost.
  refresh_timer_dialog(*dialog);
  wellbeing::open_column_dialog(
      catalogue.overlay, languages::ui_text(kTimer), 600, [dialog](WidgetId body) { dialog->body = body; },
      [dialog](dlg::VantrelController& vc, const dlg::DialogBodyFrame& frame) { build_timer_dialog(*dialog, vc, frame); },
      dialog->buttons_enabled,
      {{languages::ui_text(kClose), nullptr, true, false},
       {languages::ui_text(kRefresh), [dialog] { refresh_timer_dialog(*dialog); }, false, false},
       {languages::ui_text(kSave), [dialog] { send_timer_action(*dialog); }, false, true}},
      [weak = std::weak_ptr(dialog)] {
        // The reference is weak, so this check doesn't keep the dialog alive; once the dialog is
        // gone the answer is false.
        const auto d = weak.lock();
        return d && timer_holds_typed_text(d->state);
      });
  c.close_requested = true;
  wake();
  return dialog;
}

void refresh_timer_dialog(TimerDialog& dialog) {
  TimerDialogState& s = dialog.state;
  // The write is already in the outbox, so a reload now could show the timer as it was before. The
  // controller is marked open instead, and build_timer_dialog reloads when the entry has gone.
  if (s.settled) {
    cw::wellbeing_controller_mark_open(*dialog.handles.state);
    return;
  }
  // Going on would drop the data under a write still to be retried, or start a second load beside
  // the first.
  if (locked(s) || s.load->in_flight()) return;
  s.data.reset();
  s.message.clear();
  s.needs_rebuild = true;
  auto session = wc::mutations_session_snapshot(dialog.handles, dialog.scope);
  if (!session) {
    s.message = ww::with_detail(languages::ui_text(kCouldNotLoad), cw::write_failure_code(session.error()));
  } else if (auto generation = s.load->start(""); !generation) {
    s.message = languages::ui_text(kCouldNotLoad);
  } else {
    // The task owns copies or moved values and never refers to the dialog, so it can finish after
    // the dialog has closed. The lambda is mutable because its captures are moved on into the
    // load.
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
  // A failed save is retried with the very same request, operation uuid included, and not with one
  // built anew from the choice.
  std::optional<cw::WellbeingRequest> request = s.pending_write;
  // Without data, or with a choice that isn't valid, the request stays empty and submit_write
  // shows the text passed below.
  if (!request && s.data) request = timer_action_request(*s.data, s.choice, dialog.scope.generation);
  wellbeing::submit_write(dialog.handles, dialog.scope, std::move(request), {s.pending_write, s.saving, s.message},
                          languages::ui_text(kChooseAction));
  s.needs_rebuild = true;
  wake();
}

// Called for each frame, and the only place where results of loads and writes enter the state.
// Results are taken first, then the buttons are set, then the rows are rebuilt, so a frame draws
// what it has just learned.
void build_timer_dialog(TimerDialog& dialog, dlg::VantrelController& c, const dlg::DialogBodyFrame& frame) {
  TimerDialogState& s = dialog.state;
  // The dialog belongs to the scope it was opened in. When that has changed, the load is dropped
  // and the dialog closes instead of showing or writing data under another scope.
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
      // Each load brings a fresh uuid, so a timer started from this choice doesn't reuse the one
      // from the load before.
      s.choice.new_timer_uuid = core::kd_sockets::uuid_v4();
      s.message.clear();
      // Read at the moment the data is taken up, because add_clock counts on from this reading.
      s.loaded_at = dialog.clock();
    } else {
      s.message = ww::with_detail(languages::ui_text(kCouldNotLoad), result->error());
    }
    s.needs_rebuild = true;
  }
  if (s.saving && s.pending_write) {
    auto status = wc::mutation_status(*dialog.handles.state, dialog.scope, s.pending_write->operation_uuid);
    if (!status) {
      wellbeing::follow_write(dialog.handles, dialog.scope, {s.pending_write, s.saving, s.message});
      s.needs_rebuild = true;
    } else if (*status == wc::MutationProgress::Recorded) {
      // Recorded means the write reached the journal. From here on, its presence in the pending
      // list tells whether it is still waiting.
      const auto pending = pending_mutations_snapshot(*dialog.handles.state);
      auto queued = std::find_if(pending.begin(), pending.end(), [&](const PendingMutationView& p) {
        return p.request.operation_uuid == s.pending_write->operation_uuid;
      });
      if (queued == pending.end()) {
        // These fields must be cleared before the refresh: with settled set it would only mark the
        // controller open, and with a pending write it would return without loading.
        s.saving = s.settled = false;
        s.pending_write.reset();
        refresh_timer_dialog(dialog);
      } else {
        s.settled = true;
        const std::string message = queued->under_review
                                        ? ww::with_detail(languages::ui_text(kNeedsReview), queued->response_code)
                                        : languages::ui_text(kPending);
        // The entry is looked at again on each frame while it waits; comparing first avoids
        // rebuilding the rows when nothing has changed.
        if (message != s.message) {
          s.message = message;
          s.needs_rebuild = true;
        }
      }
    }
  }
  // The buttons are held only between sending a write and finding it in the outbox.
  wellbeing::set_gate(dialog.buttons_enabled, !s.saving || s.settled);
  // The body id is 0 until the dialog has been laid out. The flag is left set then, so a later
  // frame does the rebuild.
  if (s.needs_rebuild && dialog.body != 0) {
    rebuild_body(dialog, c);
    s.needs_rebuild = false;
  }
  wellbeing::report_body_height(c, dialog.body, frame);
}

// Reads the index from the dropdown's text; one leading plus is allowed, so "+12" gives 12. Empty
// text, any other character or a number too large gives 0, the first timer.
void choose_timer(TimerDialogState& s, const std::string& value) {
  if (locked(s)) return;
  if (s.data) {
    std::size_t index = 0;
    std::string_view digits = value;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    bool valid = !digits.empty();
    for (char ch : digits) {
      // Checked before multiplying, so that index * 10 + 9 still fits in size_t for the largest
      // digit.
      if (ch < '0' || ch > '9' || index > (SIZE_MAX - 9) / 10) {
        valid = false;
        break;
      }
      index = index * 10 + std::size_t(ch - '0');
    }
    s.choice.selected_timer = valid ? index : 0;
    // The action and its confirmation were meant for the timer chosen before, so they don't carry
    // over.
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
    // Any new pick of an action withdraws the confirmation, so leaving discard and coming back
    // means ticking the box again.
    s.choice.discard_confirmed = false;
  }
  s.needs_rebuild = true;
  wake();
}

// No other row depends on the tick, so a frame is enough and the rows aren't rebuilt.
void confirm_discard(TimerDialogState& s, bool confirmed) {
  if (locked(s) || !s.data) return;
  s.choice.discard_confirmed = confirmed;
  wake();
}

void choose_timer_mode(TimerDialogState& s, const std::string& mode) {
  if (locked(s)) return;
  // The typed seconds are kept, so going to the stopwatch and back loses nothing.
  if (s.data) s.choice.mode = mode;
  s.needs_rebuild = true;
  wake();
}

// Compares with the default of a new TimerChoice, so the seconds offered at first don't count as
// typed, nor does typing that same text again. A locked state gives false because the pending
// request already carries the value.
bool timer_holds_typed_text(const TimerDialogState& s) {
  return !locked(s) && s.data && s.choice.mode == "countdown" && s.choice.countdown_seconds != TimerChoice{}.countdown_seconds;
}

void set_countdown_seconds(TimerDialogState& s, const std::string& text) {
  if (locked(s) || !s.data) return;
  // Stored just as typed, even when out of range; the text is judged when Save builds the request.
  s.choice.countdown_seconds = text;
  wake();
}

}  // namespace qim_app_shared::pages::wellbeing_catalogue
