/*
 * Runs the calendar pages' part of a frame and opens the cards and dialogs that lie over them. One
 * month context is created with the object and stays for its lifetime; the event editor shares its
 * store and slots and calls back into it through weak references. Dialogs are reached through the
 * overlay port given by `set_overlays`, and until that is set the methods that open something do
 * nothing. List results, hand-offs and window loads are separate steps that meet in the month
 * context. An account change empties that context and does not replace it.
 */
#include "host/features/calendar/calendar_page_state.h"

#include "core/kdCore/signed_in_session.h"
#include "languages/ui_text.h"
#include "local_settings/settings_store.h"
#include "pages/calendar_month/account_reset.h"
#include "pages/calendar_month/calendar_context.h"
#include "pages/calendar_month/failure_policy.h"
#include "pages/calendar_month/month_sync_request.h"
#include "pages/calendar_month/month_poll.h"
#include "pages/calendar_month/month_results.h"
#include "pages/calendar_month/month_window.h"
#include "pages/calendar_month/saved_copy.h"
#include "pages/event_detail/event_detail.h"
#include "pages/event_detail/event_detail_dialog.h"
#include "pages/event_editor/edit_handoff/card_delete.h"
#include "pages/event_editor/edit_handoff/edit_handoff.h"
#include "pages/event_editor/edit_handoff/edit_handoff_step.h"
#include "pages/event_editor/event_dialog/add_event.h"
#include "pages/event_editor/event_dialog/add_event_gestures.h"
#include "pages/event_editor/event_form/picker_content.h"
#include "pages/event_editor/event_messages/message_dialog.h"
#include "pages/theme_menu/theme_menu.h"
#include "shell/dialogs/calendar/change_recovery/change_recovery_dialogs.h"
#include "shell/dialogs/calendar/external/external_card_delete.h"
#include "shell/dialogs/external_event_editor/editor_entry_points.h"
#include "texts/text_ids.h"
#include "vantrel_app/overlay_window/window_overlays.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::host {

namespace month = pages::calendar_month;
namespace change_recovery = shell::dialogs::calendar::change_recovery;
namespace dlg = qim::vantrel_overlay::dialog;
using ui_common::PageKind;

namespace {

// The cast gives null for a port not yet set as well as for one of another type, so callers need a
// single check. The handle belongs to the window object and must not be kept beyond it.
const qim::vantrel_overlay::runtime::OverlayHandle* shared_overlays(qim::vantrel_app::runtime::OverlayHandle* port) {
  auto* window = dynamic_cast<qim::vantrel_overlay::window::WindowOverlays*>(port);
  return window ? &window->handle() : nullptr;
}

}  // namespace

CalendarPageState::CalendarPageState(ui_common::ShellState shell,
                                     qim_app_shared::core::calendar_store::CalendarHandle store)
    : m_shell(std::move(shell)),
      m_month(month::CalendarContext::create(std::move(store))) {
  // Date and time fields everywhere pick in a month selector beside the time.
  pages::event_editor::install_field_picker_content();
  m_editor.calendars = m_month->store;
  m_editor.delete_slot = m_month->event_delete_slot;
  // Lists are handed out only when the last load was for the account asked about, so the editor
  // isn't offered another account's calendars. The answer is also empty when that account's load
  // brought no lists.
  m_editor.calendar_lists = [lists = m_month->calendar_lists](const std::string& account)
      -> std::optional<core::horlane::CalendarLists> {
    auto cache = lists->get();
    if (cache.load_account != account) return std::nullopt;
    return cache.lists;
  };
  // The callbacks below may be copied into dialogs. Held weakly, the context isn't kept alive by
  // such copies, and a callback that comes after its end does nothing.
  std::weak_ptr<month::CalendarContext> weak = m_month;
  m_editor.note_changed_event = [weak](const std::string& key) {
    if (auto context = weak.lock()) month::record_changed_event_id(*context, key);
  };
  m_editor.request_calendar_reload = [weak] {
    if (auto context = weak.lock()) month::calendar_view_request_reload(*context, 0);
  };
  m_editor.request_sync = [weak] {
    if (auto context = weak.lock()) month::month_sync_request(*context);
  };
  m_editor.offer_unconfirmed_change = [weak](const qim::vantrel_overlay::runtime::OverlayHandle& overlays,
                                             qim::vantrel_overlay::runtime::OverlayId editor) {
    // With the context gone nothing can be offered, and the editor gets false.
    auto context = weak.lock();
    return context && change_recovery::event_unconfirmed_change_dialog(context, overlays, editor);
  };
}

CalendarPageState::~CalendarPageState() = default;

// A failure is looked at only when a load was taken, so it is judged once per load and not once
// per frame. A calendar change reported by the caller counts as a change even if no load has
// finished.
bool CalendarPageState::take_calendar_list_results(bool calendars_changed) {
  if (calendars_changed) month::refresh_external_calendars_locked(*m_month);
  const bool taken = month::take_calendar_lists(*m_month);
  if (taken) tell_calendar_list_failure();
  return taken || calendars_changed;
}

// Without its calendars the month is empty: the drawer says why, and so does
// one message over the page, which a user who never opens the drawer reads.
// Retries (each opening of the drawer) that fail the same way stay in the
// drawer until a list loads, which closes the message too. While offline the
// offline notice has said it.
void CalendarPageState::tell_calendar_list_failure() {
  const auto cache = m_month->calendar_lists->get();
  // Lists win over a failure: when a reload fails while earlier lists are still cached, there is
  // nothing to tell, and an open message is closed.
  if (!cache.load_failure || cache.lists) {
    m_list_failure_told = false;
    if (const auto* overlays = shared_overlays(m_overlays)) {
      pages::event_editor::close_message_dialog_titled(*overlays, *m_failure_shown,
                                                       languages::ui_text(texts::calendar_list::calendar_load_failed));
    }
    return;
  }
  // Returning here while offline leaves the flag unset, so the first failed load after coming back
  // online is still told.
  if (m_list_failure_told || core::kd_core::client_state_lock()->offline) return;
  if (const auto* overlays = shared_overlays(m_overlays)) {
    // Set only once there are overlays to show the message on; a failure that comes earlier is
    // told at a later failed load. After that, a second and third failure in a row stop at the
    // check above, even if the user has closed the message.
    m_list_failure_told = true;
    pages::event_editor::show_message_dialog_unless_open(
        *overlays, *m_failure_shown, languages::ui_text(texts::calendar_list::calendar_load_failed),
        *cache.load_failure);
  }
}

// Without overlays the dialog callbacks stay empty and the editor's hand-off waits, but the month
// page's own hand-off still runs.
bool CalendarPageState::hand_off_events() {
  const auto* overlays = shared_overlays(m_overlays);
  month::MonthPageDialogs dialogs;
  if (overlays) {
    // Screened and shown once while open: a load retried every few seconds
    // with the services down would otherwise stack a box per attempt.
    dialogs.failure = [overlays, shown = m_failure_shown](const std::string& title, const std::string& text) {
      pages::event_editor::show_message_dialog_unless_open(*overlays, *shown, title, text);
    };
    dialogs.failure_over = [overlays, shown = m_failure_shown](const std::string& title) {
      pages::event_editor::close_message_dialog_titled(*overlays, *shown, title);
    };
    dialogs.recovery = change_recovery::recovery_dialogs(m_month, *overlays);
    dialogs.unconfirmed = [this, overlays] {
      return change_recovery::event_unconfirmed_change_dialog(m_month, *overlays, std::nullopt);
    };
    dialogs.show_event = [this](const std::string& id) { show_event_detail(id); };
  }
  const bool edited = overlays && pages::event_editor::edit_handoff_step(m_editor, *overlays);
  // The hand-off stands on the left so that it runs on every call. With `edited` first, a frame in
  // which the editor changed something would skip it.
  return month::event_edit_handoff(*m_month, dialogs) || edited;
}

bool shows_month_loading_page(PageKind page) {
  return page == PageKind::CalendarAgenda || page == PageKind::CalendarDay || page == PageKind::CalendarMonth ||
         page == PageKind::CalendarWeek;
}

namespace {

// `account` stays empty when nobody is signed in and no restore has started; `restoring` marks an
// account whose sign-in isn't complete yet.
struct CopyAccount {
  std::string account;
  bool restoring = false;
};

// The account whose saved copy the pages may show: the signed-in one, or the
// stored one being restored (its copy shows at once, before the services
// answer or when they never do). The restore's task names that account in
// the session a moment after the start; the copy read ahead names it first.
CopyAccount saved_copy_account() {
  // The guard is held until the return, so the session's fields are read as one state and `s`
  // stays valid. The read-ahead account is therefore asked for with this lock held.
  auto guard = core::kd_core::client_state_lock();
  const auto& s = guard.session();
  const bool signed_in = !s.primary_login_identifier.empty() && !s.session_token.empty();
  // Both the identifier and the token are needed. With only one of them the session counts as
  // restoring if a restore has started, and otherwise as having no account.
  if (signed_in) return {s.user_uuid, false};
  if (!s.restore_started) return {};
  return {s.user_uuid.empty() ? month::saved_copy_read_ahead_account() : s.user_uuid, true};
}

}  // namespace

void CalendarPageState::show_saved_copy(PageKind page) {
  // The year page tints the days of the copy's rows until the service's counts come.
  if (shows_month_loading_page(page) || page == PageKind::CalendarYear) {
    const auto [account, restoring] = saved_copy_account();
    month::show_saved_copy(*m_month, account, restoring);
  }
}

// The saved copy is asked for first, so its rows needn't wait for the sync. On the year page the
// copy is shown but the window is synced only if a sync was requested; on the settings page a
// requested sync runs without the copy.
void CalendarPageState::load_month_window(PageKind page) {
  show_saved_copy(page);
  // A wanted sync runs whatever the page, so the store is current when a
  // calendar page shows again; window loads follow the pages that show them.
  if (shows_month_loading_page(page) || m_month->sync_requested->get()) month::month_page_sync_window(*m_month);
}

// The event is looked up once to choose the buttons: its own service's events get the editor's
// actions, external ones those of the external editor. If the event isn't found, the card is built
// without buttons.
void CalendarPageState::show_event_detail(const std::string& event_id) {
  if (const auto* overlays = shared_overlays(m_overlays)) {
    namespace ee = pages::event_editor;
    pages::event_detail::CardActions actions;
    pages::event_detail::CardBusy busy;
    const auto language = languages::frame_language();
    const auto detail =
        pages::event_detail::event_detail_for(m_month->store, event_id, pages::event_detail::DetailTexts::load(language));
    if (detail && !detail->external) {
      auto hook = ee::event_card_edit_hook(m_editor);
      dlg::DialogButton edit;
      edit.label = languages::ui_text(texts::common::edit);
      edit.action = [hook, event_id](dlg::OverlayHandle& handle, dlg::OverlayId card, dlg::WidgetId) {
        // The button stays pressable while work on this card is under way, so the press itself has
        // to check.
        if (!hook.busy(card)) hook.edit(handle, card, event_id);
      };
      dlg::DialogButton remove;
      remove.label = languages::ui_text(texts::common::delete_);
      // The ids are copied now because the press comes later, when the store may have moved on.
      // The closure also holds `this`, so the page state must outlive the card.
      remove.action = [this, hook, target = ee::CardDeleteTarget{detail->event_id, detail->series_id, detail->calendar_id,
                                                                 detail->has_series}](
                          dlg::OverlayHandle& handle, dlg::OverlayId card, dlg::WidgetId) {
        if (!hook.busy(card)) ee::event_view_delete_action(m_editor, handle, card, target);
      };
      actions.push_back(std::move(edit));
      actions.push_back(std::move(remove));
      busy = hook.busy;
    }
    if (detail && detail->external) {
      dlg::DialogButton edit;
      edit.label = languages::ui_text(texts::common::edit);
      // The external context is copied into the button, so a later `set_external_editor` affects
      // cards opened afterwards and not this one.
      edit.action = [context = m_external_editor, calendar_id = detail->calendar_id, event_id, zone = detail->zone](
                        dlg::OverlayHandle& handle, dlg::OverlayId card, dlg::WidgetId) {
        shell::dialogs::external_event_editor::edit_external_event_action(context, handle, calendar_id, event_id, zone,
                                                                          card);
      };
      actions.push_back(std::move(edit));
      dlg::DialogButton remove;
      remove.label = languages::ui_text(texts::common::delete_);
      remove.action = [context = m_external_editor, event_id](dlg::OverlayHandle& handle, dlg::OverlayId card,
                                                              dlg::WidgetId) {
        shell::dialogs::calendar::external::external_event_delete_confirm(context, event_id, handle, card);
      };
      actions.push_back(std::move(remove));
    }
    pages::event_detail::build_event_detail_view(m_month->store, *overlays, event_id, std::move(actions),
                                                 std::move(busy));
  }
}

void CalendarPageState::take_add_event_gestures(shell::pages::CalendarPageContexts& views, PageKind page) {
  namespace ee = pages::event_editor;
  const auto settings = local_settings::load_local_settings();
  ee::GestureSettings gestures{settings.long_tap_create_event, settings.double_tap_create_event,
                               core::kd_core::current_session_snapshot().signed_in()};
  // Day, week and all other pages map to `Other`; only the month and agenda views have gestures of
  // their own.
  const ee::GesturePage shown = page == PageKind::CalendarMonth    ? ee::GesturePage::Month
                                : page == PageKind::CalendarAgenda ? ee::GesturePage::Agenda
                                                                   : ee::GesturePage::Other;
  const auto asked = ee::take_add_event_gestures(views.month_view, views.agenda_view, shown, gestures);
  const auto* overlays = shared_overlays(m_overlays);
  // The gestures were already taken above, so those that finish before the overlays exist open
  // nothing.
  if (!overlays) return;
  for (const auto& request : asked) ee::add_event_dialog_open(m_editor, *overlays, request.first, request.last);
}

void CalendarPageState::open_add_event(std::optional<shell::pages::CalendarDate> day) {
  const auto* overlays = shared_overlays(m_overlays);
  if (!overlays) return;
  std::optional<pages::event_editor::LocalDateTime> first;
  // An invalid date such as 30 February is treated like no date. A valid one starts at midnight: 5
  // March 2025 becomes {2025, 3, 5, 0, 0}.
  if (day && day->ok()) {
    first = pages::event_editor::LocalDateTime{static_cast<int>(day->year()), static_cast<int>(unsigned(day->month())),
                                               static_cast<int>(unsigned(day->day())), 0, 0};
  }
  pages::event_editor::add_event_dialog_open(m_editor, *overlays, first, std::nullopt);
}

void CalendarPageState::open_theme_menu() {
  if (const auto* overlays = shared_overlays(m_overlays)) {
    pages::theme_menu::page_dialog_build(*overlays, m_shell, std::nullopt, std::nullopt);
  }
}

// The hand-off is cancelled before the context is emptied, so an edit of the old account isn't
// carried into the new one. Clearing the flag lets the new account's first list failure be told.
// The context object itself stays, so references to it remain valid.
void CalendarPageState::reset_for_account() {
  pages::event_editor::edit_handoff_cancel(m_editor.handoff);
  month::reset_month_page_for_account(*m_month);
  m_list_failure_told = false;
}

}  // namespace qim_app_shared::host
