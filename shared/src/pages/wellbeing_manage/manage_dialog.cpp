/*
 * Takes the manage dialog of one habit from the request to its closing. A request needs a writable
 * scope, drops a pending load of another habit or scope, and spawns a task that fills a shared
 * slot. A later frame takes the result and opens the dialog, or a failure dialog whose retry
 * repeats the request. From then on the field handlers only change the dialog's state, and the
 * per-frame hook follows the write, rebuilds the rows and closes. The pending load sits in the
 * controller's state and is looked up and replaced here under its mutex.
 */
#include "pages/wellbeing_manage/manage_dialog.h"

#include <mutex>

#include "core/kdSockets/runtime_services.h"
#include "core/wellbeing/habit_load_task.h"
#include "pages/wellbeing/dialog_rows/dialog_frame.h"
#include "pages/wellbeing/dialog_rows/dialog_write.h"
#include "pages/wellbeing_manage/manage_view.h"
#include "languages/ui_text.h"
#include "wellbeing/words/ui_words.h"
#include "texts/text_ids.h"
#include "vantrel_app/native/future.h"
#include "vantrel_overlay/dialog/message_content.h"

namespace qim_app_shared::pages::wellbeing_manage {
namespace {

namespace cw = core::wellbeing;
namespace dlg = qim::vantrel_overlay::dialog;
namespace rt = qim::vantrel_overlay::runtime;
namespace wc = wellbeing_controller;
namespace ww = wellbeing_words;

constexpr languages::TextId kHabitSettings = texts::wellbeing::habit_settings;
constexpr languages::TextId kCouldNotLoad = texts::wellbeing::could_not_load_refresh;
constexpr languages::TextId kClose = texts::common::close;
constexpr languages::TextId kCancel = texts::common::cancel;
constexpr languages::TextId kSave = texts::common::save;
constexpr languages::TextId kDelete = texts::common::delete_;
constexpr languages::TextId kCheckFields = texts::wellbeing::check_the_fields_effective;
constexpr languages::TextId kPermanentlyDelete = texts::wellbeing::permanently_delete_this_habit;

// The one manage load of the wellbeing section, kept in the controller's state.
struct HabitManageTarget {
  // The scope the load was asked under; a result that arrives after the scope has changed is
  // dropped.
  wc::MutationScope scope;
  std::string habit_uuid;
  // Shared with the running task, so the slot stays valid for it after a newer request has
  // replaced this target.
  std::shared_ptr<cw::HabitManageSlot> slot;
};

// The cast is unchecked: it relies on open_habit_manage_dialog storing a HabitManageTarget as the
// detail. Call it with the state's mutex held, as the pointer may dangle once habit_manage_pending
// is reset.
HabitManageTarget* target_of(cw::WellbeingControllerState& s) {
  return s.habit_manage_pending ? static_cast<HabitManageTarget*>(s.habit_manage_pending->detail.get()) : nullptr;
}

// Accepts a null slot, so a caller can pass on whatever it replaced, even nothing.
void invalidate_habit_manage_task(const std::shared_ptr<cw::HabitManageSlot>& slot) {
  if (slot && slot->reset()) core::kd_sockets::runtime_request_frame();
}

void wake() { core::kd_sockets::runtime_request_frame(); }

}  // namespace

void show_habit_manage_load_failure(const OverlayHandle& overlay, const cw::WellbeingPageHandles& handles,
                                    const std::string& habit_uuid, const std::string& code) {
  wellbeing::open_load_failure_dialog(overlay, languages::ui_text(kHabitSettings), ww::with_detail(languages::ui_text(kCouldNotLoad), code),
                                      [overlay, handles, habit_uuid] {
                                        // Runs after this function has returned, hence the copies
                                        // of the overlay, handles and uuid in the capture.
                                        open_habit_manage_dialog(overlay, handles, habit_uuid);
                                      });
}

bool open_habit_manage_dialog(const OverlayHandle& overlay, const cw::WellbeingPageHandles& handles,
                              const std::string& habit_uuid) {
  auto scope = wc::mutation_scope_if_writable(*handles.state);
  if (!scope) return false;
  std::shared_ptr<cw::HabitManageSlot> replaced;
  {
    std::lock_guard lock(handles.state->mutex);
    auto& s = handles.state->state;
    // An overlay that is still open counts as taken care of, so a second click starts no load
    // behind it.
    if (s.open_dialog && rt::overlay_is_open(overlay, *s.open_dialog)) return true;
    if (HabitManageTarget* target = target_of(s)) {
      // The same habit under the same scope keeps its running load. If habit A is loading and B is
      // asked for, A's slot moves to `replaced`, the pending entry is cleared and B's load starts
      // below.
      if (target->scope == *scope && target->habit_uuid == habit_uuid) return true;
      replaced = target->slot;
    }
    s.habit_manage_pending.reset();
  }
  // Done after the block has released the mutex; under the lock the old slot is only taken out.
  invalidate_habit_manage_task(replaced);
  auto session = wc::mutations_session_snapshot(handles, *scope);
  if (!session) {
    show_habit_manage_load_failure(overlay, handles, habit_uuid, cw::write_failure_code(session.error()));
    return false;
  }
  auto target = std::make_shared<HabitManageTarget>();
  target->scope = *scope;
  target->habit_uuid = habit_uuid;
  target->slot = std::make_shared<cw::HabitManageSlot>();
  auto generation = target->slot->start("");
  if (!generation) {
    show_habit_manage_load_failure(overlay, handles, habit_uuid, generation.error().message);
    return false;
  }
  // Two generations travel with the task: `g` is the slot's, from start(), and `data` is the
  // scope's data generation. The lambda is mutable because the snapshot, receipt and data are
  // moved on out of its captures.
  core::kd_sockets::spawn_task([slot = target->slot, g = *generation, snapshot = std::move(session->first),
                                receipt = std::move(session->second), data = scope->generation,
                                habit_uuid]() mutable {
    qim::vantrel_app::native::block_on(
        cw::load_habits_task(slot, g, std::move(snapshot), std::move(data), std::move(receipt), habit_uuid));
  });
  // The task may already have finished by now. Nothing is lost, since the result waits in the slot
  // and show_habit_manage_page looks for it on a later frame.
  std::lock_guard lock(handles.state->mutex);
  // A copy of its own for the two callbacks, because `target` itself is moved into the detail in
  // the same initializer.
  auto slot = target->slot;
  handles.state->state.habit_manage_pending = cw::PendingDialogTask{
      [slot] { invalidate_habit_manage_task(slot); }, [slot] { return slot->has_result(); }, std::move(target)};
  return true;
}

std::shared_ptr<HabitManageDialog> show_habit_manage_page(const OverlayHandle& overlay,
                                                          const cw::WellbeingPageHandles& handles) {
  std::shared_ptr<HabitManageTarget> target;
  {
    std::lock_guard lock(handles.state->mutex);
    auto& s = handles.state->state;
    HabitManageTarget* current = target_of(s);
    if (!current || !current->slot->has_result()) return nullptr;
    // Take shared ownership before the reset, which would otherwise destroy the target. Clearing
    // the entry under the same lock means one result is handled once.
    target = std::static_pointer_cast<HabitManageTarget>(s.habit_manage_pending->detail);
    s.habit_manage_pending.reset();
  }
  if (!wc::mutation_scope_matches(*handles.state, target->scope)) {
    invalidate_habit_manage_task(target->slot);
    return nullptr;
  }
  // The result has layers: an empty `result` means there was nothing to take, `!*result` is a
  // failed load with its code, and `**result` is the loaded habit.
  auto result = target->slot->take_result();
  if (!result) return nullptr;
  if (!*result) {
    show_habit_manage_load_failure(overlay, handles, target->habit_uuid, result->error());
    return nullptr;
  }
  auto dialog = std::make_shared<HabitManageDialog>();
  dialog->scope = target->scope;
  dialog->handles = handles;
  dialog->overlay = overlay;
  dialog->state.form = new_habit_manage_form(std::move(**result));
  // The buttons and the close question hold the dialog weakly and do nothing once it is gone; the
  // body and frame callbacks hold it strongly.
  std::weak_ptr<HabitManageDialog> weak = dialog;
  dialog->id = wellbeing::open_column_dialog(
      overlay, languages::ui_text(kHabitSettings), 600, [dialog](WidgetId body) { dialog->body = body; },
      [dialog](dlg::VantrelController& c, const dlg::DialogBodyFrame& frame) {
        poll_habit_manage_dialog(*dialog, c, frame);
      },
      dialog->close_enabled,
      {{languages::ui_text(kClose), nullptr, true, false},
       {languages::ui_text(kDelete),
        [weak] {
          if (auto d = weak.lock()) confirm_habit_delete(d);
        },
        false, false},
       {languages::ui_text(kSave),
        [weak] {
          if (auto d = weak.lock()) save_habit_changes(*d, false);
        },
        false, false}},
      [weak, opened = *dialog->state.form] {
        const auto d = weak.lock();
        return d && habit_manage_holds_typed_text(d->state, opened);
      });
  wellbeing::remember_open_dialog(overlay, handles.state, dialog->id);
  return dialog;
}

void save_habit_changes(HabitManageDialog& dialog, bool remove) {
  HabitManageDialogState& s = dialog.state;
  if (s.saving) return;
  // A kept write goes out again as the same request instead of being built anew, so `remove`
  // matters only when none is kept. With a field that breaks its rule the request stays empty, and
  // the check-the-fields text goes along for that case.
  std::optional<cw::WellbeingRequest> request = s.pending_write;
  if (!request && s.form) {
    request = remove ? habit_delete_request(*s.form, dialog.scope.generation)
                     : habit_patch_request(*s.form, dialog.scope.generation);
  }
  wellbeing::submit_write(dialog.handles, dialog.scope, std::move(request), {s.pending_write, s.saving, s.message},
                          languages::ui_text(kCheckFields));
  s.needs_rebuild = true;
  // The rebuild happens in the frame hook, so a frame has to be asked for.
  wake();
}

void confirm_habit_delete(const std::shared_ptr<HabitManageDialog>& dialog) {
  const HabitManageDialogState& s = dialog->state;
  if (s.saving || s.pending_write || !s.form) return;
  std::weak_ptr<HabitManageDialog> weak = dialog;
  // Code 2 is Cancel and 3 is Delete; only 3 acts. The dialog and its scope are checked again here
  // because either may have gone while the question was open.
  auto answered = [weak](int code) {
    auto d = weak.lock();
    if (code == 3 && d && wc::mutation_scope_matches(*d->handles.state, d->scope)) save_habit_changes(*d, true);
  };
  std::vector<dlg::DialogButton> buttons;
  buttons.push_back(dlg::dialog_button(languages::ui_text(kCancel), [answered](OverlayHandle&, OverlayId, WidgetId) { answered(2); }, true));
  buttons.push_back(dlg::dialog_button(languages::ui_text(kDelete), [answered](OverlayHandle&, OverlayId, WidgetId) { answered(3); }, true));
  const OverlayId confirmation = dlg::overlay_open_dialog(
      dialog->overlay, dlg::application_dialog_spec(),
      dlg::message_dialog_content(languages::ui_text(kHabitSettings),
                                  s.form->loaded_habit.habit.title + "\n\n" + languages::ui_text(kPermanentlyDelete),
                                  std::move(buttons)));
  // When the manage dialog goes, for instance on a scope change, its question goes too. The
  // closure copies the overlay and id so that it needs nothing from the dialog.
  rt::overlay_on_dismissed(dialog->overlay, dialog->id,
                           [overlay = dialog->overlay, confirmation] { rt::overlay_close(overlay, confirmation); });
}

void poll_habit_manage_dialog(HabitManageDialog& dialog, dlg::VantrelController& c, const dlg::DialogBodyFrame& frame) {
  HabitManageDialogState& s = dialog.state;
  if (!wc::mutation_scope_matches(*dialog.handles.state, dialog.scope)) {
    // The gate may still be shut from a frame in which a write was running, so it is opened before
    // the close is asked for.
    wellbeing::set_gate(dialog.close_enabled, true);
    wellbeing::close_dialog_later(dialog.overlay, frame.id);
    return;
  }
  switch (wellbeing::follow_write(dialog.handles, dialog.scope, {s.pending_write, s.saving, s.message})) {
    case wellbeing::WriteProgress::Recorded:
      wellbeing::set_gate(dialog.close_enabled, true);
      wellbeing::close_dialog_later(dialog.overlay, frame.id);
      return;
    case wellbeing::WriteProgress::Failed: s.needs_rebuild = true; break;
    case wellbeing::WriteProgress::Idle:
    case wellbeing::WriteProgress::Waiting: break;
  }
  // Must come before the rebuild: add_colour_field overwrites each picker's colour with the form's
  // value, so a pick not yet taken would be lost.
  take_picked_colours(dialog);
  wellbeing::set_gate(dialog.close_enabled, !s.saving);
  wellbeing::set_gate(dialog.save_enabled, !s.saving && s.form.has_value());
  wellbeing::set_gate(dialog.delete_enabled, !s.saving && s.form.has_value() && !s.pending_write);
  // The body is 0 until the dialog has handed it over. needs_rebuild starts true and stays set
  // until then, which is what brings about the first build.
  if (s.needs_rebuild && dialog.body != 0) {
    build_habit_manage_dialog(c, dialog.body, dialog.shared_from_this());
    s.needs_rebuild = false;
  }
  wellbeing::report_body_height(c, dialog.body, frame);
}

namespace {
// While a write runs or is kept, the form must not drift away from the request that will be sent,
// so the field handlers below check this first.
bool locked(const HabitManageDialogState& s) { return s.saving || s.pending_write.has_value(); }
}  // namespace

bool habit_manage_holds_typed_text(const HabitManageDialogState& s, const HabitManageForm& opened) {
  if (locked(s) || !s.form) return false;
  const HabitManageForm& f = *s.form;
  return f.title_text != opened.title_text || f.question_text != opened.question_text ||
         f.tags_text != opened.tags_text || f.effective_date != opened.effective_date;
}

void set_title_text(HabitManageDialogState& s, const std::string& text) {
  // Asks for no rebuild, as that would clear the rows and replace the very input being typed in.
  if (!locked(s) && s.form) s.form->title_text = text;
}

void set_question_text(HabitManageDialogState& s, const std::string& text) {
  if (!locked(s) && s.form) s.form->question_text = text;
}

void set_tags_text(HabitManageDialogState& s, const std::string& text) {
  if (!locked(s) && s.form) s.form->tags_text = text;
}

void set_status_choice(HabitManageDialogState& s, const std::string& value) {
  if (locked(s)) return;
  if (s.form) s.form->status_choice = value;
  // The effective date row exists only while a status is chosen, so the rows have to be built
  // again.
  s.needs_rebuild = true;
  wake();
}

void set_effective_date(HabitManageDialogState& s, const std::string& date) {
  if (!locked(s) && s.form) s.form->effective_date = date;
}

void apply_picked_colour(HabitManageDialogState& s, int field, const std::string& colour) {
  if (locked(s)) return;
  if (s.form) {
    // `field` counts from 1; a value other than 1 or 2 means the third colour.
    std::string* target = field == 1 ? &s.form->colour_text : field == 2 ? &s.form->colour2_text : &s.form->colour3_text;
    *target = colour;
  }
  s.needs_rebuild = true;
  wake();
}

}  // namespace qim_app_shared::pages::wellbeing_manage
