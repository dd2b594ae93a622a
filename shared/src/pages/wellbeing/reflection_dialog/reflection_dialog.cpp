/*
 * Runs the dialog for one day's reflection. Opening it settles the zone and the day and starts a
 * load; the load works in a spawned task and leaves its result in the form's load slot. The frame
 * callback collects that result, starts a load that is still wanted, follows a submitted write and
 * rebuilds the rows when the rebuild flag is set. The row callbacks change only the form, so what
 * the user sees follows on a later frame.
 */
#include "pages/wellbeing/reflection_dialog/reflection_dialog.h"

#include <algorithm>
#include <mutex>

#include "languages/ui_text.h"
#include "core/kdSockets/runtime_services.h"
#include "core/wellbeing/loaded_habit.h"
#include "core/wellbeing/policy_in_force.h"
#include "core/wellbeing/wellbeing_settings.h"
#include "core/wellbeing/zone.h"
#include "pages/wellbeing/dialog_rows/dialog_frame.h"
#include "pages/wellbeing/dialog_rows/dialog_rows.h"
#include "pages/wellbeing/dialog_rows/dialog_write.h"
#include "pages/wellbeing/dialog_texts/dialog_texts.h"
#include "pages/wellbeing/reflection_dialog/reflection_requests.h"
#include "texts/text_ids.h"
#include "vantrel_app/native/future.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace cw = core::wellbeing;
namespace dlg = qim::vantrel_overlay::dialog;
namespace rt = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace wc = wellbeing_controller;

// A pending request locks the form even when no save is running, because saving again sends that
// request as it is and later edits would be lost.
bool editing_locked(const ReflectionForm& form) { return form.saving || form.pending_request.has_value(); }

// The day to open: the service's today in `zone`, else the device's.
std::string today_in(const cw::WellbeingControllerState& state, const std::string& zone) {
  // A service time of zero or less counts as unknown, and one that cannot be converted falls back
  // to the device clock too. The result is empty if no date can be worked out. The state is
  // shared, so the caller holds its mutex.
  const std::int64_t ms = state.model.server_now_ms;
  auto utc = ms > 0 ? cw::utc_from_ms(ms) : std::nullopt;
  if (!utc) utc = cw::utc_from_ms(state.clock->utc_now_ms());
  auto today = utc ? cw::date_in_zone(*utc, zone) : std::nullopt;
  return today.value_or("");
}

// Clears the body and builds it again from the form. The early returns run from the most to the
// least restrictive state, and a message is shown in all of them.
void rebuild_body(ReflectionDialog& dialog, VantrelController& c) {
  clear_rows(c, dialog.body);
  ReflectionForm& form = dialog.form;
  const WidgetId body = dialog.body;
  if (!form.message.empty()) add_caption_text(c, body, form.message);
  if (form.saving) {
    add_caption_text(c, body, languages::ui_text(texts::wellbeing::saving_on_this_device));
    return;
  }
  // A request that is pending but not being saved leaves just the message: the form is locked, so
  // inputs would accept text that goes nowhere.
  if (form.pending_request) return;
  if (form.load_slot->in_flight()) {
    add_caption_text(c, body, languages::ui_text(texts::common::loading));
    return;
  }
  // The row callbacks keep a plain pointer, because the form is part of the dialog that owns these
  // rows. The date picker is the exception and holds a weak pointer.
  auto* f = &form;
  if (!form.draft) add_caption_text(c, body, languages::ui_text(texts::program::refresh_to_load));
  // The picker reports after its own dialog closes, which may outlive this one.
  add_date_field(c, body, dialog.overlay, languages::ui_text(texts::program::date), form.date_text, "",
                 [weak = dialog.weak_from_this()](const std::string& v) {
                   if (auto alive = weak.lock()) set_reflection_date_text(alive->form, v);
                 });
  if (!form.draft) return;
  add_caption_text(c, body, form.draft->reflection.time_zone);
  if (form.draft->exists) {
    add_checkbox(c, body, languages::ui_text(texts::wellbeing::delete_this_answer), form.draft->remove,
                 [f](bool on) { set_reflection_delete(*f, on); });
  }
  // Ticking delete only hides the answers. They stay in the draft and come back when the tick is
  // removed.
  if (form.draft->remove) return;
  for (std::size_t i = 0; i < 3 && i < form.draft->reflection.items.size(); ++i) {
    const ReflectionItem& item = form.draft->reflection.items[i];
    add_caption_text(c, body, languages::ui_text(texts::wellbeing::good_thing) + " " + std::to_string(i + 1));
    // The callback captures the index and not the item, since a reload discards the draft and a
    // reference into it would dangle.
    add_text_input(c, body, "", item.text, [f, i](const std::string& v) { set_reflection_item_text(*f, i, v); });
    add_caption_text(c, body, languages::ui_text(texts::wellbeing::why_it_mattered_optional));
    add_text_input(c, body, "", item.why, [f, i](const std::string& v) { set_reflection_item_why(*f, i, v); });
  }
  add_checkbox(c, body, languages::ui_text(texts::wellbeing::entry_complete), form.draft->reflection.complete,
               [f](bool on) { set_reflection_complete(*f, on); });
}

}  // namespace

std::shared_ptr<ReflectionDialog> open_reflection_dialog(const OverlayHandle& overlay,
                                                         const cw::WellbeingPageHandles& handles,
                                                         std::optional<std::string> date,
                                                         std::optional<std::string> display_zone) {
  auto scope = wc::mutation_scope_if_writable(*handles.state);
  if (!scope) return nullptr;
  std::string zone;
  std::string day;
  {
    // Held just long enough to copy the zone and the day out of the shared state.
    std::lock_guard lock(handles.state->mutex);
    const cw::WellbeingControllerState& state = handles.state->state;
    auto settings = cw::model_settings(state.model);
    if (!settings) return nullptr;
    // The display zone counts only while the settings were never saved. With settings in UTC and
    // Europe/Berlin as display zone, version 0 gives Berlin and version 3 gives UTC.
    zone = display_zone && settings->version == 0 ? *display_zone : settings->time_zone;
    if (!cw::find_policy_zone(zone)) return nullptr;
    day = date ? *date : today_in(state, zone);
  }
  auto dialog = std::make_shared<ReflectionDialog>();
  dialog->scope = std::move(*scope);
  dialog->handles = handles;
  dialog->overlay = overlay;
  dialog->form.date_text = std::move(day);
  dialog->form.time_zone = std::move(zone);
  // Started before the dialog is shown, so its first body already has the loading text or an error
  // to display. No body exists yet, and the rebuild flag waits for it.
  start_reflection_load(*dialog);

  open_column_dialog(
      overlay, languages::ui_text(texts::wellbeing::three_good_things), 600, [dialog](WidgetId body) { dialog->body = body; },
      [dialog](dlg::VantrelController& c, const dlg::DialogBodyFrame& frame) { sync_reflection_dialog(*dialog, c, frame); },
      dialog->buttons_enabled,
      {{languages::ui_text(texts::common::cancel), nullptr, true, false},
       {languages::ui_text(texts::common::refresh), [dialog] { start_reflection_load(*dialog); }, false, false},
       {languages::ui_text(texts::common::save), [dialog] { save_reflection(*dialog); }, false, true}},
      [dialog] { return reflection_holds_typed_text(dialog->form); });
  return dialog;
}

void start_reflection_load(ReflectionDialog& dialog) {
  ReflectionForm& form = dialog.form;
  if (editing_locked(form) || form.load_slot->in_flight()) return;
  form.message.clear();
  // Dropping the draft first means that a failed load leaves nothing to save.
  form.draft.reset();
  form.rebuild = true;
  auto session = wc::mutations_session_snapshot(dialog.handles, dialog.scope);
  if (!session) {
    form.message = cw::write_failure_code(session.error());
    return;
  }
  auto generation = form.load_slot->start("");
  if (!generation) {
    form.message = languages::ui_text(texts::wellbeing::could_not_load_refresh);
    return;
  }
  // The task takes the slot and values of its own, not the dialog, which may close while the load
  // is running. The lambda is mutable because it moves those values on.
  core::kd_sockets::spawn_task([slot = form.load_slot, g = *generation, snapshot = std::move(session->first),
                                receipt = std::move(session->second), data = dialog.scope.generation,
                                date = form.date_text, zone = form.time_zone]() mutable {
    qim::vantrel_app::native::block_on(load_reflection_task(slot, g, std::move(snapshot), std::move(receipt),
                                                            std::move(data), std::move(date), std::move(zone)));
  });
}

void save_reflection(ReflectionDialog& dialog) {
  ReflectionForm& form = dialog.form;
  if (form.saving || form.load_slot->in_flight()) return;
  // A request still pending is submitted again unchanged, so a retry repeats the same operation
  // and does not create a new one.
  std::optional<cw::WellbeingRequest> request = form.pending_request;
  if (!request) {
    // The draft must belong to the day shown. With a draft for 2024-03-01 and the field at
    // 2024-03-02 no request is built, and the write helper gets an empty one along with the text
    // about checking the date.
    if (form.draft && form.draft->reflection.date == form.date_text) {
      if (auto built = build_reflection_request(*form.draft, dialog.scope.generation)) request = std::move(*built);
    }
  }
  submit_write(dialog.handles, dialog.scope, std::move(request), {form.pending_request, form.saving, form.message},
               languages::ui_text(texts::wellbeing::check_the_date_and));
  form.rebuild = true;
  core::kd_sockets::runtime_request_frame();
}

void sync_reflection_dialog(ReflectionDialog& dialog, dlg::VantrelController& c, const dlg::DialogBodyFrame& frame) {
  ReflectionForm& form = dialog.form;
  // Checked before anything else, so that a load result or write for a scope that no longer holds
  // never reaches the form.
  if (!wc::mutation_scope_matches(*dialog.handles.state, dialog.scope)) {
    set_gate(dialog.buttons_enabled, true);
    if (form.load_slot->reset()) core::kd_sockets::runtime_request_frame();
    close_dialog_later(dialog.overlay, frame.id);
    return;
  }
  if (auto result = form.load_slot->take_result()) {
    if (*result) {
      form.draft = std::move(**result);
      // The unedited copy that typed text is later compared with, taken anew for each loaded
      // draft.
      form.loaded_items = form.draft->reflection.items;
    } else {
      form.message = with_code(languages::ui_text(texts::wellbeing::could_not_load_refresh), result->error());
    }
    form.rebuild = true;
  }
  // This must come after the result is taken. If a new day is picked during a load, the old day's
  // result arrives first and becomes the draft; starting the wanted load then discards it in the
  // same frame.
  if (form.load_wanted && !editing_locked(form) && !form.load_slot->in_flight()) {
    form.load_wanted = false;
    start_reflection_load(dialog);
  }
  switch (follow_write(dialog.handles, dialog.scope, {form.pending_request, form.saving, form.message})) {
    case WriteProgress::Recorded:
      set_gate(dialog.buttons_enabled, true);
      close_dialog_later(dialog.overlay, frame.id);
      return;
    // Rebuilt to show the failure message, and the input rows again if no request is left pending.
    case WriteProgress::Failed: form.rebuild = true; break;
    case WriteProgress::Idle:
    case WriteProgress::Waiting: break;
  }
  // The buttons are blocked only while saving. With a request merely pending they stay usable, so
  // Save can send it again.
  set_gate(dialog.buttons_enabled, !form.saving);
  // The body id is 0 until the dialog's column is built; the flag stays set until then.
  if (form.rebuild && dialog.body != 0) {
    rebuild_body(dialog, c);
    form.rebuild = false;
  }
  report_body_height(c, dialog.body, frame);
}

void set_reflection_date_text(ReflectionForm& form, const std::string& value) {
  if (editing_locked(form)) return;
  // Picking the same day again keeps the draft and its text. The comparison has to come before the
  // new value is stored.
  if (value != form.date_text) {
    form.draft.reset();
    form.load_wanted = true;
  }
  form.date_text = value;
  // A picked day, not typing: the field shows it once the body is rebuilt.
  form.rebuild = true;
  core::kd_sockets::runtime_request_frame();
}

// Compares the items alone, so a changed tick does not count as typed text, and neither does text
// typed and then taken back.
bool reflection_holds_typed_text(const ReflectionForm& form) {
  return form.draft && form.draft->reflection.items != form.loaded_items;
}

// Asks for no rebuild: the input already shows the text, and a rebuild would replace it while the
// user types.
void set_reflection_item_text(ReflectionForm& form, std::size_t index, const std::string& value) {
  if (editing_locked(form) || !form.draft || index >= form.draft->reflection.items.size()) return;
  form.draft->reflection.items[index].text = value;
}

void set_reflection_item_why(ReflectionForm& form, std::size_t index, const std::string& value) {
  if (editing_locked(form) || !form.draft || index >= form.draft->reflection.items.size()) return;
  form.draft->reflection.items[index].why = value;
}

void set_reflection_delete(ReflectionForm& form, bool checked) {
  if (editing_locked(form) || !form.draft) return;
  form.draft->remove = checked;
  // The tick decides which rows exist, so the body has to be built again.
  form.rebuild = true;
  core::kd_sockets::runtime_request_frame();
}

void set_reflection_complete(ReflectionForm& form, bool checked) {
  if (editing_locked(form) || !form.draft) return;
  form.draft->reflection.complete = checked;
  form.rebuild = true;
  core::kd_sockets::runtime_request_frame();
}

}  // namespace qim_app_shared::pages::wellbeing
