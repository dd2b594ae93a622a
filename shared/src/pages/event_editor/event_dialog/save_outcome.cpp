#include "pages/event_editor/event_dialog/save_outcome.h"

#include <string_view>

#include "base/unicode_space.h"
#include "core/horlane/client_state.h"
#include "core/kdSockets/service_error.h"
#include "languages/ui_text.h"
#include "languages/placeholders.h"
#include "pages/event_editor/event_form/repeat_rule.h"
#include "pages/event_editor/event_messages/event_created.h"
#include "pages/event_editor/event_messages/message_dialog.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::event_editor {

namespace hl = core::horlane;
namespace zi = core::horlane::zone_ids;
namespace db = qim_app_shared::core::calendar_store;

namespace {

// A cause set between two texts, the second of which opens with its own full
// stop: the cause's stop goes, so the sentence does not end twice.
std::string without_final_stop(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  constexpr std::string_view kStops[] = {".", "\u0964"};  // the Latin stop and the danda
  for (std::string_view stop : kStops) {
    if (text.ends_with(stop)) {
      text.resize(text.size() - stop.size());
      break;
    }
  }
  return text;
}

bool is_plain_event(const hl::Event& e) { return e.kind != "recurrence_master" && e.repeat_rule.empty(); }

void note(const EditorContext& editor, const std::string& key) {
  if (editor.note_changed_event && !hl::is_blank(key)) editor.note_changed_event(std::string(qim::trim_unicode_space(key)));
}

// The form after a save: the saved id and version, the series it now is or
// is not, and the series details the save read back. `sent` is what the
// rule the save sent was built of.
void update_draft(EventDraft& d, const EventSaveOutcome& outcome, const RepeatRuleInputs& sent) {
  const hl::Event& e = outcome.saved.event();
  d.event_id = e.id;
  d.carried_text = e.version;
  d.recurring_series = e.kind == "recurrence_master";
  if (!d.recurring_series && (e.kind == "special_day" || e.kind == "default") && e.local_start.empty() &&
      e.repeat_rule.empty()) {
    d.occurrence.reset();
    d.original_frame_zone = zi::kNoZone;
  }
  if (d.occurrence) {
    if (outcome.is_split) {
      d.occurrence->edit_scope = EditScope::All;
      d.occurrence->series_id = e.id;
      d.occurrence->series_revision = e.version;
    } else if (d.occurrence->edit_scope == EditScope::This) {
      d.occurrence->exception_revision = e.version;
    } else {
      d.occurrence->series_revision = e.version;
    }
  }
  if (d.recurring_series) d.original_frame_zone = zi::zone_id(e.zone).value_or(d.frame_zone);
  if (outcome.is_split || e.kind == "special_day" || e.kind == "recurrence_master") {
    // The form still gives the rule sent while what a rule is built of is as
    // it was at Save; only a form changed since (by the user, or by the scope
    // and series this save gave it above) has its rule built again.
    const auto same_as_sent = [&] {
      if (repeat_rule_inputs(d) == sent) return true;
      const auto now = build_repeat_rule(d);
      return (!outcome.repeat_rule && !now) || (outcome.repeat_rule && now && *outcome.repeat_rule == *now);
    };
    const bool unchanged = same_as_sent();
    if (d.occurrence) {
      d.occurrence->recurrence.series_id = e.id;
      d.occurrence->recurrence.repeat_rule = e.repeat_rule;
    }
    if (unchanged) read_repeat_rule(d, e.repeat_rule);
  }
  if (d.occurrence) {
    if (outcome.recurrence_set) {
      d.occurrence->recurrence = *outcome.recurrence_set;
      d.occurrence->occurrence_flag = false;
    } else if (outcome.recurrence_failure) {
      d.occurrence->occurrence_flag = true;
    }
  }
}

}  // namespace

std::string save_refusal_text(SaveRefusal refusal) {
  switch (refusal) {
    case SaveRefusal::PermissionsChanged:
      return languages::ui_text(texts::event::calendar_permissions_changed_close);
    case SaveRefusal::ChangedElsewhere:
      return languages::ui_text(texts::program::your_change_could_not);
    case SaveRefusal::NotSentYet:
      break;
  }
  return languages::ui_text(texts::program::this_event_has_not);
}

std::string event_series_key(const hl::Event& e) {
  return std::string(qim::trim_unicode_space(hl::is_blank(e.series_id) ? e.id : e.series_id));
}

void apply_save_outcome(const EventDialogContext& context) {
  auto result = context.save_outcome_slot->take_result();
  if (!result) return;
  *context.save_in_flight = false;
  *context.rebuild_requested = true;
  const auto session = hl::snapshot_calendar_session();
  if (!session || session->user_uuid != context.reminders->account_identity) {
    // The outcome belongs to an account that is gone; the editor must not
    // stay blocked waiting for it.
    show_message_dialog(context.overlay, languages::ui_text(texts::event::event),
                        languages::ui_text(texts::event::the_signed_in_account));
    return;
  }
  if (!*result || !(*result)->result || (*result)->result->refused) {
    const auto& offer = context.editor.offer_unconfirmed_change;
    if (offer && offer(context.overlay, *context.dialog)) return;
    const std::string title = languages::ui_text(texts::event::event);
    if (!*result) {
      show_message_dialog(context.overlay, title, result->error());
    } else {
      const auto& answer = (*result)->result;
      show_worded_message_dialog(context.overlay, title,
                                 answer ? save_refusal_text(*answer->refused)
                                        : core::kd_sockets::service_error_text(answer.error()));
    }
    return;
  }
  FinishedEventSave& finished = **result;
  EventSaveOutcome& outcome = *finished.result;
  const EditorContext& editor = context.editor;
  if (outcome.waiting) {
    // Taken: the change waits in the journal, and the pages show it as not
    // sent yet until the services have it.
    qim::vantrel_overlay::runtime::overlay_close(context.overlay, *context.dialog);
    finished.mutation.reset();
    return;
  }
  if (outcome.split_result) note(editor, event_series_key(outcome.split_result->event()));
  note(editor, event_series_key(outcome.saved.event()));

  const EventDraft before = context.draft->copy();
  if (!before.occurrence && !outcome.split_result && is_plain_event(outcome.saved.event())) {
    CalendarHandle store = editor.calendars;
    store.put_event(outcome.saved, db::RowKind::Confirmed);
  } else {
    if (editor.request_calendar_reload) editor.request_calendar_reload();
  }
  if (editor.request_sync) editor.request_sync();

  context.draft->edit([&](EventDraft& d) { update_draft(d, outcome, finished.repeat_inputs); });

  ReminderEditState& reminders = *context.reminders;
  reminders.event = outcome.saved;
  if (outcome.saved_reminders) {
    std::vector<ReminderDefinition> own = *outcome.saved_reminders;
    if (!can_manage_group_reminders(context)) {
      for (const auto& old : reminders.own_reminders)
        if (old.audience == "group") own.push_back(old);
    }
    reminders.own_reminders = std::move(own);
  }
  if (!outcome.reminders_failure) reminders.changed = false;
  if (!outcome.reminders_failure && !outcome.recurrence_failure) {
    if (*context.close_after_save) qim::vantrel_overlay::runtime::overlay_close(context.overlay, *context.dialog);
  } else {
    std::string text;
    if (outcome.reminders_failure) {
      text = languages::ui_text(texts::event::reminders_were_not_saved) +
             without_final_stop(core::kd_sockets::service_error_text(*outcome.reminders_failure)) +
             languages::ui_text(texts::event::your_reminder_edits_are);
    }
    if (outcome.recurrence_failure) {
      text += (text.empty() ? "" : "\n") +
              languages::fill_named_placeholder(languages::ui_text(texts::additional::the_event_was_saved), "{error}",
                          core::kd_sockets::service_error_text(*outcome.recurrence_failure));
    }
    show_worded_message_dialog(context.overlay, languages::ui_text(texts::event::reminders), text);
  }
  if (!before.event_id || before.event_id->empty()) record_event_created(event_series_key(outcome.saved.event()));
  // The mutation ends here, after the store took the event.
  finished.mutation.reset();
}

}  // namespace qim_app_shared::pages::event_editor
