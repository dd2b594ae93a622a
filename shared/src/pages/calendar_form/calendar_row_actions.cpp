/*
 * Carries out the choices of a calendar's row menu and applies finished list tasks to the shared
 * cache. Editing opens the form, making primary starts an update at once, and deleting first goes
 * through a confirmation whose buttons report a code. Tasks are started with a fresh session
 * snapshot and leave their outcome in the slot, where the host's frame call picks it up. A task
 * that can't start is reported right away in a message dialog.
 */
#include "pages/calendar_form/calendar_row_actions.h"

#include "base/unicode_space.h"
#include "core/horlane/calendar.h"
#include "core/horlane/text.h"
#include "languages/ui_text.h"
#include "pages/calendar_form/calendar_form_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::calendar_form {
namespace {

namespace cm = core::calendar_management;
namespace dlg = qim::vantrel_overlay::dialog;

// Expects an id that is already trimmed, since only the listed ids are trimmed here. Own calendars
// are searched before shared ones, and the first match is returned as a copy.
std::optional<Calendar> loaded_calendar(const CalendarFormHandles& handles, const std::string& id) {
  const auto cache = handles.lists->get();
  if (id.empty() || !cache.lists) return std::nullopt;
  for (const auto* listed : {&cache.lists->own, &cache.lists->shared}) {
    for (const auto& calendar : *listed) {
      if (qim::trim_unicode_space(calendar.id) == id) return calendar;
    }
  }
  return std::nullopt;
}

// Ownership is checked first, so a shared calendar gets the message even if it is marked primary.
// An own calendar that is already primary ends silently, without needing a session.
void make_primary(const CalendarMenuEnvironment& env) {
  const std::string title = languages::ui_text(texts::calendar_form::calendar_update_failed);
  if (!env.own_calendar) {
    show_calendar_message(env.overlay, title, languages::ui_text(texts::program::only_your_own_calendars));
    return;
  }
  if (env.calendar.primary) return;
  const auto session = core::horlane::snapshot_signed_in_session();
  if (!session) {
    show_calendar_message(env.overlay, title, languages::ui_text(texts::program::sign_in_again_before_mutating));
    return;
  }
  if (auto started = cm::start_calendar_update(env.handles.slot, cm::make_primary_patch(env.calendar), *session); !started) {
    show_calendar_message(env.overlay, title, started.error().message);
  }
}

void confirm_delete(const CalendarMenuEnvironment& env) {
  dlg::DialogContent content;
  content.title = languages::ui_text(texts::calendar_form::delete_calendar);
  content.has_title = true;
  content.body = delete_confirmation_text(env.calendar);
  // Both buttons close the dialog and run the same function; only the code differs, so Cancel
  // reaches it with 2 and has no effect.
  for (const auto& [label, code] : {std::pair{languages::ui_text(texts::common::delete_), kDeleteCode},
                                    std::pair{languages::ui_text(texts::common::cancel), kCancelCode}}) {
    dlg::DialogButton b;
    b.label = label;
    b.closes = true;
    // The environment is captured by copy because the button is pressed after this function has
    // returned.
    b.action = [env, code = code](OverlayHandle&, OverlayId, dlg::WidgetId) { calendar_delete_confirmed(env, code); };
    content.buttons.push_back(std::move(b));
  }
  content.has_buttons = true;
  dlg::overlay_open_dialog(env.overlay, dlg::application_dialog_spec(), std::move(content));
}

}  // namespace

std::string delete_confirmation_text(const Calendar& calendar) {
  const std::string& name = calendar.name;
  const std::string shown = core::horlane::is_blank(name) ? languages::ui_text(texts::calendar_form::untitled_calendar) : name;
  return shown + "\n\n" + languages::ui_text(texts::calendar_form::are_you_sure_you);
}

void calendar_menu_action(const CalendarMenuEnvironment& env, const std::string& id) {
  if (id == "edit") {
    const std::string calendar_id(qim::trim_unicode_space(env.calendar.id));
    // Prefers the calendar in the loaded lists, as the menu's own copy may be older; if the id is
    // blank or not listed, the menu's copy is edited.
    open_calendar_form(env.handles, env.overlay, loaded_calendar(env.handles, calendar_id).value_or(env.calendar),
                       env.own_calendar);
  } else if (id == "delete") {
    confirm_delete(env);
  } else if (id == "make_primary") {
    make_primary(env);
  }
}

void calendar_delete_confirmed(const CalendarMenuEnvironment& env, std::uint8_t code) {
  if (code != kDeleteCode) return;
  const auto session = core::horlane::snapshot_signed_in_session();
  if (!session) {
    show_calendar_message(env.overlay, languages::ui_text(texts::calendar_form::authentication_required),
                          languages::ui_text(texts::calendar_form::sign_in_again_before));
    return;
  }
  auto started = cm::start_calendar_delete(env.handles.slot, env.calendar.id, *session);
  if (!started)
    show_calendar_message(env.overlay, languages::ui_text(texts::calendar_form::calendar_delete_failed),
                          started.error().message);
}

// An empty slot and a failed task both return false for both fields, though the failure is shown
// first.
CalendarListApplied apply_calendar_list_result(const CalendarFormHandles& handles, const OverlayHandle& overlay,
                                               const std::optional<std::string>& account) {
  auto result = handles.slot->take_result();
  if (!result) return {};
  if (!*result) {
    show_calendar_message(overlay, languages::ui_text(texts::calendar_form::calendar_update_failed), result->error());
    return {};
  }
  auto apply_lists = [&](const cm::CalendarLists& lists) {
    // Only the lists are exchanged; whatever else the cache holds is kept by changing a copy and
    // setting it back.
    calendar_month::CalendarListCache cache = handles.lists->get();
    cache.lists = lists;
    handles.lists->set(std::move(cache));
  };
  if (auto* refreshed = std::get_if<cm::CalendarsRefreshed>(&**result)) {
    apply_lists(refreshed->lists);
    return {true, false};
  }
  const auto& created = std::get<cm::CalendarCreated>(**result);
  // The calendar exists even when its text policy could not be set: the
  // policy's failure is shown, the calendar is listed all the same.
  if (created.policy_failure)
    show_calendar_message(overlay, languages::ui_text(texts::calendar_form::calendar_update_failed), *created.policy_failure);
  // If the account has changed or signed out since the task began, the lists stay as they are. The
  // policy failure above has been shown by then.
  if (!account || *account != created.account) return {};
  // The lists are optional in a created result. Without them the cache is left alone, but the
  // result still counts as applied and passes on whether it was the first calendar.
  if (created.lists) apply_lists(*created.lists);
  return {true, created.first_calendar};
}

}  // namespace qim_app_shared::pages::calendar_form
