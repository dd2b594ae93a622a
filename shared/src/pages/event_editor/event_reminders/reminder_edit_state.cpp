/*
 * Holds the rules for editing an event's reminders on a plain state struct, with no drawing or
 * loading of its own. A state starts from new_reminder_edit_state, and for an existing event
 * install_reminder_load fills it in. Until then reminders_usable is false, which disables the
 * buttons and makes the selection check and the row draft answer with nothing. Edits go through
 * apply_reminder_row and remove_reminder, which set the changed mark that enables saving.
 */
#include "pages/event_editor/event_reminders/reminder_edit_state.h"

#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::event_editor {

namespace rd = core::horlane::reminder_definitions;

ReminderEditState new_reminder_edit_state(std::optional<SentEvent> event, std::string account) {
  ReminderEditState s;
  s.account_identity = std::move(account);
  s.loaded = s.personal_editable = !event.has_value();
  s.event = std::move(event);
  return s;
}

bool reminders_usable(const ReminderEditState& s) { return s.loaded && !s.load_error; }

ReminderButtons reminder_buttons(const ReminderEditState& s, bool save_in_flight, bool group_allowed) {
  // Edit and remove depend on this alone; whether the chosen row may be touched is decided by
  // check_reminder_selection.
  const bool idle = reminders_usable(s) && !save_in_flight;
  return {idle && s.own_reminders.size() < rd::kMaxReminders && (group_allowed || s.personal_editable), idle, idle,
          idle && s.changed};
}

SelectionCheck check_reminder_selection(const ReminderEditState& s, bool save_in_flight,
                                        std::optional<std::size_t> selected, bool group_allowed) {
  if (save_in_flight || !reminders_usable(s)) return {};
  if (!selected) return {std::nullopt, texts::event::select_a_reminder_first};
  // Comes before the range check: with no own rows and two inherited ones, selecting index 0
  // explains where to edit them instead of asking for a selection.
  if (s.own_reminders.empty() && !s.inherited_reminders.empty())
    return {std::nullopt, texts::event::edit_inherited_reminders_on};
  if (*selected >= s.own_reminders.size()) return {std::nullopt, texts::event::select_a_reminder_first};
  const ReminderDefinition& row = s.own_reminders[*selected];
  // The right depends on the row's audience, so a user may be able to change personal rows but not
  // group ones, or the reverse.
  if ((row.audience == "group" && group_allowed) || (row.audience == "personal" && s.personal_editable))
    return {*selected, std::nullopt};
  return {std::nullopt, texts::event::you_do_not_have};
}

std::optional<ReminderDefinition> reminder_editor_draft(const ReminderEditState& s, bool save_in_flight,
                                                        bool special_day, std::optional<std::size_t> index) {
  if (save_in_flight || !reminders_usable(s)) return std::nullopt;
  // An index past the end is treated like none and gives a default row.
  ReminderDefinition draft = index && *index < s.own_reminders.size()
                                 ? s.own_reminders[*index]
                                 : rd::default_reminder_definition(special_day, s.personal_editable ? "personal" : "group");
  // A row without offset_ms is a special-day row. If a personal row with an offset is opened after
  // the event became a special day, it is replaced by the personal special-day default.
  const bool special_row = !draft.offset_ms.has_value();
  if (special_row != special_day) draft = rd::default_reminder_definition(special_day, draft.audience);
  return draft;
}

qim::Result<void> apply_reminder_row(ReminderEditState& s, const ReminderDefinition& row,
                                     std::optional<std::size_t> index, bool special_day) {
  // Works on a copy, so a list that fails validation leaves the state and its changed mark as they
  // were.
  std::vector<ReminderDefinition> list = s.own_reminders;
  if (index && *index < list.size()) {
    list[*index] = row;
  } else {
    list.push_back(row);
  }
  if (auto valid = rd::validate_reminder_list(list, special_day, languages::ui_text(texts::event::this_event_can_have));
      !valid)
    return valid;
  s.own_reminders = std::move(list);
  s.changed = true;
  return {};
}

void remove_reminder(ReminderEditState& s, std::size_t index) {
  if (index >= s.own_reminders.size()) return;
  s.own_reminders.erase(s.own_reminders.begin() + static_cast<std::ptrdiff_t>(index));
  s.changed = true;
}

void install_reminder_load(ReminderEditState& s, ReminderLoadResult result,
                           const std::optional<std::string>& event_id, const std::string& carried_text,
                           const std::string& signed_in_user) {
  // A failed load records only its reason; the lists and permissions stay as they were.
  if (!result) {
    s.load_error = std::move(result.error().message);
    s.never_loaded_here = result.error().never_loaded_here;
    return;
  }
  const core::horlane::Event& e = result->event.event();
  // Without an event id no result can match, so it is refused like one for another event or
  // version.
  if (!event_id || e.id != *event_id || e.version != carried_text) {
    s.load_error = languages::ui_text(texts::event::the_event_changed_while);
    return;
  }
  // The empty check keeps a missing user from matching an event with an empty owner. This must
  // also run before result->event is moved below, because e refers into it.
  s.personal_editable = !signed_in_user.empty() && e.reminder_owner == signed_in_user;
  s.group_permission = result->group_allowed ? GroupPermission::Yes : GroupPermission::No;
  s.own_reminders = std::move(result->own);
  s.inherited_reminders = std::move(result->inherited);
  s.event = std::move(result->event);
  s.loaded = true;
}

}  // namespace qim_app_shared::pages::event_editor
