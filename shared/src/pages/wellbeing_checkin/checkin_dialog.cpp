/*
 * Loads the context of one habit and date, then shows the form that saves or deletes its answer.
 * open_checkin_dialog starts the load on a background task, puts a CheckinTarget in the controller
 * state and opens a small loading dialog. That dialog polls the target's slot and hands a finished
 * load to show_checkin_page, which takes the target, builds the draft and opens the form. From
 * then on poll_checkin_dialog runs per frame, follows the write begun by save_checkin and closes
 * the form once it is recorded. The target is guarded by the controller mutex, and a changed
 * mutation scope ends either stage.
 */
#include "pages/wellbeing_checkin/checkin_dialog.h"

#include <mutex>

#include "core/wellbeing/operation.h"
#include "languages/ui_text.h"
#include "core/kdSockets/runtime_services.h"
#include "core/wellbeing/text_rules.h"
#include "pages/wellbeing/dialog_rows/dialog_frame.h"
#include "pages/wellbeing/dialog_rows/dialog_rows.h"
#include "pages/wellbeing/dialog_rows/dialog_write.h"
#include "pages/wellbeing_checkin/checkin_request.h"
#include "pages/wellbeing_checkin/checkin_view.h"
#include "wellbeing/words/ui_words.h"
#include "texts/text_ids.h"
#include "vantrel_app/native/future.h"
#include "vantrel_overlay/dialog/message_content.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::pages::wellbeing_checkin {
namespace {

namespace cw = core::wellbeing;
namespace dlg = qim::vantrel_overlay::dialog;
namespace rt = qim::vantrel_overlay::runtime;
namespace wc = wellbeing_controller;
namespace ww = wellbeing_words;
using wellbeing::close_dialog_later;

constexpr languages::TextId kLoading = texts::common::loading;
constexpr languages::TextId kCancel = texts::common::cancel;
constexpr languages::TextId kSave = texts::common::save;
constexpr languages::TextId kDelete = texts::common::delete_;
constexpr languages::TextId kAnswerToday = texts::wellbeing::answer_today;
constexpr languages::TextId kCouldNotLoad = texts::wellbeing::could_not_load_refresh;
constexpr languages::TextId kDeleteThisAnswer = texts::wellbeing::delete_this_answer;
constexpr languages::TextId kInvalidAnswer = texts::wellbeing::enter_a_valid_answer;

// Whether a kept write deletes the day's answer rather than putting one.
bool deletes_answer(const cw::WellbeingRequest& request) {
  return cw::is_operation(request, cw::WellbeingOperation::DeleteHabitLog);
}

// The check-in whose context is loading, kept in the controller's state.
struct CheckinTarget {
  // Empty until the loading dialog has opened and its id has been stored under the lock.
  std::optional<OverlayId> loading_dialog;
  wc::MutationScope scope;
  std::string habit_uuid;
  std::string date;
  std::shared_ptr<cw::CheckinTaskState> slot;
};

// Call with the controller lock held. The cast is unchecked, so checkin_target must hold nothing
// but a CheckinTarget as its detail. The pointer is borrowed and may dangle once the target leaves
// the state.
CheckinTarget* target_of(cw::WellbeingControllerState& s) {
  return s.checkin_target ? static_cast<CheckinTarget*>(s.checkin_target->detail.get()) : nullptr;
}

// Takes the target out of the state (controller lock held).
std::shared_ptr<CheckinTarget> take_target(cw::WellbeingControllerState& s) {
  if (!s.checkin_target) return nullptr;
  // Shared ownership is taken before the reset, so the caller can go on using the target after
  // releasing the lock.
  auto target = std::static_pointer_cast<CheckinTarget>(s.checkin_target->detail);
  s.checkin_target.reset();
  return target;
}

void cancel_checkin_load(const std::shared_ptr<cw::CheckinTaskState>& slot) {
  // A frame is requested only when the reset reports a change; a null slot is ignored.
  if (slot && slot->reset()) core::kd_sockets::runtime_request_frame();
}

void show_checkin_load_error(const OverlayHandle& overlay, const cw::WellbeingPageHandles& handles,
                             const std::string& habit_uuid, const std::string& date, const std::string& error) {
  // The callback starts the whole check-in again with the same habit and date, including a new
  // scope check and a new load.
  wellbeing::open_load_failure_dialog(overlay, languages::ui_text(kAnswerToday), ww::with_detail(languages::ui_text(kCouldNotLoad), error),
                                      [overlay, handles, habit_uuid, date] {
                                        open_checkin_dialog(overlay, handles, habit_uuid, date);
                                      });
}

// The loading dialog was cancelled or went away: its load goes with it.
void checkin_loading_dismissed(cw::WellbeingControllerCell& cell, OverlayId id) {
  std::shared_ptr<CheckinTarget> dropped;
  {
    std::lock_guard lock(cell.mutex);
    CheckinTarget* target = target_of(cell.state);
    // The id is compared because a newer check-in may have replaced this one; a late dismissal of
    // the old dialog must not cancel the new load.
    if (!target || target->loading_dialog != id) return;
    dropped = take_target(cell.state);
  }
  cancel_checkin_load(dropped->slot);
}

// The small dialog shown while the context loads; it hands a finished load
// to show_checkin_page itself, so the form opens even off the page's frame.
OverlayId open_loading_dialog(const OverlayHandle& overlay, const cw::WellbeingPageHandles& handles) {
  // Set once the end has been handled, so that later frames do not post a second completion while
  // the dialog is still closing.
  auto done = std::make_shared<bool>(false);
  auto gate = std::make_shared<std::atomic<bool>>(true);
  auto body = std::make_shared<WidgetId>(0);
  return wellbeing::open_column_dialog(
      overlay, "", 480, [body](WidgetId id) { *body = id; },
      [overlay, handles, done, body](dlg::VantrelController& c, const dlg::DialogBodyFrame& frame) {
        // The id is cleared after the caption has been added, so the body is filled only once.
        if (*body != 0) {
          wellbeing::add_caption_text(c, *body, languages::ui_text(kLoading));
          wellbeing::report_body_height(c, *body, frame);
          *body = 0;
        }
        if (*done) return;
        bool finish = false;
        std::optional<wc::MutationScope> scope;
        {
          std::lock_guard lock(handles.state->mutex);
          CheckinTarget* target = target_of(handles.state->state);
          // No target, or one that belongs to another dialog, means this dialog has nothing left
          // to wait for and should close.
          if (!target || target->loading_dialog != frame.id) {
            finish = true;
          } else {
            scope = target->scope;
            finish = target->slot->has_result();
          }
        }
        // Compared after the lock is released, on the copied scope. A change of scope ends the
        // wait even if the load has not finished.
        if (!finish && scope && !wc::mutation_scope_matches(*handles.state, *scope)) finish = true;
        if (!finish) return;
        *done = true;
        const OverlayId id = frame.id;
        // The frame hook only posts the hand-over; opening the form and closing this dialog happen
        // in the completion. The target is looked up again there, since it may have been replaced
        // or dropped in between.
        rt::overlay_post_completion(overlay, [handles, id](OverlayHandle& h) {
          std::optional<wc::MutationScope> scope;
          {
            std::lock_guard lock(handles.state->mutex);
            CheckinTarget* target = target_of(handles.state->state);
            if (target && target->loading_dialog == id) scope = target->scope;
          }
          if (scope) {
            if (wc::mutation_scope_matches(*handles.state, *scope)) {
              show_checkin_page(h, handles);
            } else {
              // The load belongs to a scope that no longer holds, so its target is dropped and the
              // load cancelled instead of being shown.
              checkin_dialog_reset(*handles.state);
            }
          }
          // Reached on all paths, including those where the target was gone and show_checkin_page
          // was not called.
          rt::overlay_close(h, id);
        });
        core::kd_sockets::runtime_request_frame();
      },
      gate, {{languages::ui_text(kCancel), nullptr, true, false}});
}

void wake() { core::kd_sockets::runtime_request_frame(); }

}  // namespace

void open_checkin_dialog(const OverlayHandle& overlay, const cw::WellbeingPageHandles& handles,
                         const std::string& habit_uuid, const std::string& date) {
  auto scope = wc::mutation_scope_if_writable(*handles.state);
  // Without a writable scope, or with a date that is not canonical, the request is dropped
  // silently.
  if (!scope || !cw::is_canonical_date(date)) return;
  std::shared_ptr<CheckinTarget> replaced;
  {
    std::lock_guard lock(handles.state->mutex);
    auto& s = handles.state->state;
    // A wellbeing dialog that is still open wins; a remembered id whose overlay has closed does
    // not block.
    if (s.open_dialog && rt::overlay_is_open(overlay, *s.open_dialog)) return;
    // A repeated request for the same scope, habit and date leaves the running load alone. Another
    // habit or date replaces it below.
    if (CheckinTarget* target = target_of(s);
        target && target->scope == *scope && target->habit_uuid == habit_uuid && target->date == date) {
      return;
    }
    replaced = take_target(s);
  }
  // Done after the lock is released: closing the old loading dialog concerns
  // checkin_loading_dismissed, which takes the same mutex.
  if (replaced) {
    cancel_checkin_load(replaced->slot);
    if (replaced->loading_dialog) rt::overlay_close(overlay, *replaced->loading_dialog);
  }
  auto session = wc::mutations_session_snapshot(handles, *scope);
  if (!session) {
    show_checkin_load_error(overlay, handles, habit_uuid, date, cw::write_failure_code(session.error()));
    return;
  }
  auto target = std::make_shared<CheckinTarget>();
  target->scope = *scope;
  target->habit_uuid = habit_uuid;
  target->date = date;
  target->slot = std::make_shared<cw::CheckinTaskState>();
  auto generation = target->slot->start("");
  if (!generation) {
    show_checkin_load_error(overlay, handles, habit_uuid, date, generation.error().message);
    return;
  }
  cw::EntryContextRequest request{scope->owner_uuid,
                                  cw::ContextReadScope{std::move(session->first), scope->generation,
                                                       std::move(session->second)},
                                  habit_uuid, date};
  // The task owns its own reference to the slot, so the slot outlives a cancelled target. The
  // generation from start goes along to tie the load to this start of the slot.
  core::kd_sockets::spawn_task([slot = target->slot, g = *generation, request = std::move(request)]() mutable {
    qim::vantrel_app::native::block_on(cw::load_entry_context_task(slot, g, std::move(request)));
  });
  {
    std::lock_guard lock(handles.state->mutex);
    auto slot = target->slot;
    // Stored before the loading dialog opens, because that dialog closes itself when it finds no
    // target. The callbacks capture the slot alone, not the target that is stored beside them.
    handles.state->state.checkin_target =
        cw::PendingDialogTask{[slot] { cancel_checkin_load(slot); }, [slot] { return slot->has_result(); }, target};
  }
  const OverlayId loading = open_loading_dialog(overlay, handles);
  bool orphaned = false;
  {
    std::lock_guard lock(handles.state->mutex);
    CheckinTarget* current = target_of(handles.state->state);
    // The lock was free while the dialog opened, so another call may have taken or replaced the
    // target. The new dialog then belongs to nobody and is closed.
    if (current != target.get()) {
      orphaned = true;
    } else {
      current->loading_dialog = loading;
    }
  }
  if (orphaned) {
    rt::overlay_close(overlay, loading);
    return;
  }
  // Cancelling or closing the loading dialog also cancels the load. The handler recognises its
  // target by the id stored just above.
  rt::overlay_on_dismissed(overlay, loading, [cell = handles.state, loading] { checkin_loading_dismissed(*cell, loading); });
}

bool checkin_dialog_needs_frame(cw::WellbeingControllerCell& cell) {
  std::lock_guard lock(cell.mutex);
  CheckinTarget* target = target_of(cell.state);
  // True only when a finished result waits; a load still running does not ask for a frame.
  return target && target->slot->has_result();
}

void checkin_dialog_reset(cw::WellbeingControllerCell& cell) {
  std::shared_ptr<CheckinTarget> dropped;
  {
    std::lock_guard lock(cell.mutex);
    dropped = take_target(cell.state);
  }
  // Cancelled outside the lock, with the target already out of the state so that later calls
  // cannot find it.
  if (dropped) cancel_checkin_load(dropped->slot);
}

std::shared_ptr<CheckinDialog> show_checkin_page(const OverlayHandle& overlay, const cw::WellbeingPageHandles& handles) {
  std::shared_ptr<CheckinTarget> target;
  {
    std::lock_guard lock(handles.state->mutex);
    CheckinTarget* current = target_of(handles.state->state);
    if (!current || !current->slot->has_result()) return nullptr;
    // Taken out before the loading dialog is closed. Its dismissal handler then finds no target
    // and does not reset the slot whose result is read below.
    target = take_target(handles.state->state);
  }
  if (target->loading_dialog) rt::overlay_close(overlay, *target->loading_dialog);
  if (!wc::mutation_scope_matches(*handles.state, target->scope)) {
    cancel_checkin_load(target->slot);
    return nullptr;
  }
  auto result = target->slot->take_result();
  if (!result) return nullptr;
  // The load itself failed: the error dialog opens in place of the form and offers to start over.
  if (!*result) {
    show_checkin_load_error(overlay, handles, target->habit_uuid, target->date, result->error());
    return nullptr;
  }
  auto dialog = std::make_shared<CheckinDialog>();
  dialog->scope = target->scope;
  dialog->handles = handles;
  dialog->overlay = overlay;
  CheckinDialogState& s = dialog->state;
  s.date = target->date;
  s.context = std::move(**result);
  s.selected_answer = default_answer_key(s.context);
  // The draft gets its own copy of the context. It is empty when the selected key names nothing
  // editable; the form still opens, with Save and Delete off.
  s.draft = build_checkin_entry(s.context, s.selected_answer);
  dialog->save_available->store(s.draft.has_value());
  dialog->delete_available->store(s.draft && find_logged_entry(s.context, s.draft->entry.uuid));

  const std::string title =
      format_checkin_date(s.date, languages::frame_language()) + " \u00B7 " + s.context.policy.time_zone;
  // The body callbacks hold the dialog strongly and so keep it alive as long as the content lives.
  // Buttons and the unsaved-input check hold it weakly and do nothing once it is gone.
  std::weak_ptr<CheckinDialog> weak = dialog;
  dlg::DialogContent content;
  content.title = title;
  content.has_title = true;
  content.body = std::make_shared<wellbeing::ColumnDialogBody>(
      [dialog](WidgetId body) { dialog->body = body; },
      [dialog](dlg::VantrelController& c, const dlg::DialogBodyFrame& frame) { poll_checkin_dialog(*dialog, c, frame); });
  content.message_size = content.message_min_height = 72;
  content.min_size = std::array<float, 2>{260, 0};
  content.max_size = std::array<float, 2>{560, 0};
  auto button = [](std::string label, rt::CloseGate gate, bool closes,
                   std::function<void(OverlayHandle&, OverlayId, WidgetId)> action) {
    dlg::DialogButton b = dlg::dialog_button(std::move(label), std::move(action), closes);
    b.enabled = std::move(gate);
    return b;
  };
  // Shares the inputs' gate, so Cancel is off while a write is being saved.
  content.buttons.push_back(button(languages::ui_text(kCancel), dialog->inputs_enabled, true, nullptr));
  content.buttons.push_back(button(languages::ui_text(kDelete), dialog->delete_available, false,
                                   [weak](OverlayHandle&, OverlayId, WidgetId) {
                                     if (auto d = weak.lock()) confirm_delete_answer(d);
                                   }));
  // Save and Delete do not close the form themselves; it stays until poll_checkin_dialog sees the
  // write recorded, so a failure can still be shown in it.
  content.buttons.push_back(button(languages::ui_text(kSave), dialog->save_available, false,
                                   [weak](OverlayHandle&, OverlayId, WidgetId) {
                                     if (auto d = weak.lock()) save_checkin(*d, false);
                                   }));
  // Relies on Save being the button added last.
  content.buttons.back().is_default = true;
  content.has_buttons = true;
  auto spec = dlg::application_dialog_spec();
  spec.unsaved_input = [weak] {
    const auto d = weak.lock();
    return d && checkin_holds_typed_text(d->state);
  };
  dialog->id = dlg::overlay_open_dialog(overlay, std::move(spec), std::move(content));
  wellbeing::remember_open_dialog(overlay, handles.state, dialog->id);
  return dialog;
}

void save_checkin(CheckinDialog& dialog, bool remove) {
  CheckinDialogState& s = dialog.state;
  if (s.saving || !wc::mutation_scope_matches(*dialog.handles.state, dialog.scope)) return;
  std::optional<cw::WellbeingRequest> request = s.pending_write;
  if (request) {
    // A kept write is sent again unchanged, and only by the action that matches it: Save never
    // sends a kept deletion, and a deletion never sends a kept answer.
    if (deletes_answer(*request) != remove) return;
  } else {
    request = build_checkin_request(s.draft, s.date, remove, dialog.scope.generation);
  }
  wellbeing::submit_write(dialog.handles, dialog.scope, std::move(request), {s.pending_write, s.saving, s.message},
                          languages::ui_text(kInvalidAnswer));
  // The write may have changed the message or the saving flag. The body is rebuilt in
  // poll_checkin_dialog, so a frame has to be requested as well.
  s.needs_rebuild = true;
  wake();
}

void confirm_delete_answer(const std::shared_ptr<CheckinDialog>& dialog) {
  const CheckinDialogState& s = dialog->state;
  if (s.saving || !s.draft || s.pending_write || !find_logged_entry(s.context, s.draft->entry.uuid)) return;
  std::weak_ptr<CheckinDialog> weak = dialog;
  auto answered = [weak](int code) {
    // Only the Delete button reports 3; Cancel reports 2, and dismissing the confirmation in
    // another way reports nothing.
    if (code != 3) return;
    if (auto d = weak.lock()) save_checkin(*d, true);
  };
  std::vector<dlg::DialogButton> buttons;
  buttons.push_back(dlg::dialog_button(languages::ui_text(kCancel), [answered](OverlayHandle&, OverlayId, WidgetId) { answered(2); }, true));
  buttons.push_back(dlg::dialog_button(languages::ui_text(kDelete), [answered](OverlayHandle&, OverlayId, WidgetId) { answered(3); }, true));
  dlg::DialogContent content = dlg::message_dialog_content(languages::ui_text(kDelete), languages::ui_text(kDeleteThisAnswer), std::move(buttons));
  content.min_size = std::array<float, 2>{280, 0};
  const OverlayId confirmation = dlg::overlay_open_dialog(dialog->overlay, dlg::application_dialog_spec(), std::move(content));
  // If the form goes away first, the confirmation is closed with it and cannot outlive the answer
  // it asks about.
  rt::overlay_on_dismissed(dialog->overlay, dialog->id,
                           [overlay = dialog->overlay, confirmation] { rt::overlay_close(overlay, confirmation); });
}

void poll_checkin_dialog(CheckinDialog& dialog, dlg::VantrelController& c, const dlg::DialogBodyFrame& frame) {
  CheckinDialogState& s = dialog.state;
  if (!wc::mutation_scope_matches(*dialog.handles.state, dialog.scope)) {
    // The gate may still be shut by a save under way, so it is opened before the close is
    // requested.
    wellbeing::set_gate(dialog.inputs_enabled, true);
    close_dialog_later(dialog.overlay, frame.id);
    return;
  }
  switch (wellbeing::follow_write(dialog.handles, dialog.scope, {s.pending_write, s.saving, s.message})) {
    case wellbeing::WriteProgress::Recorded:
      wellbeing::set_gate(dialog.inputs_enabled, true);
      close_dialog_later(dialog.overlay, frame.id);
      return;
    // The body is rebuilt to show the failure message and to let the inputs be used again.
    case wellbeing::WriteProgress::Failed: s.needs_rebuild = true; break;
    case wellbeing::WriteProgress::Idle:
    case wellbeing::WriteProgress::Waiting: break;
  }
  const bool logged = s.draft && find_logged_entry(s.context, s.draft->entry.uuid).has_value();
  wellbeing::set_gate(dialog.inputs_enabled, !s.saving);
  wellbeing::set_gate(dialog.delete_available,
                      !s.saving && logged && (!s.pending_write || deletes_answer(*s.pending_write)));
  // Save needs a draft, and it is off while the kept write is a deletion, because save_checkin
  // would return without sending anything.
  wellbeing::set_gate(dialog.save_available,
                      !s.saving && s.draft && (!s.pending_write || !deletes_answer(*s.pending_write)));
  // The body id stays 0 until the content has been built; needs_rebuild is left set until then, so
  // the first build is not lost.
  if (s.needs_rebuild && dialog.body != 0) {
    // shared_from_this requires the dialog to be owned by a shared_ptr, as show_checkin_page
    // creates it.
    build_checkin_dialog(c, dialog.body, dialog.overlay, dialog.shared_from_this());
    s.needs_rebuild = false;
  }
  wellbeing::report_body_height(c, dialog.body, frame);
}

}  // namespace qim_app_shared::pages::wellbeing_checkin
