/*
 * Turns queued reminders into dialogs, one at a time. The host calls ReminderPresenter::step each
 * frame; it clears a queue that no longer applies, settles the dialog it opened earlier and opens
 * one for the front entry. An entry stays queued while its dialog is shown and leaves once that
 * dialog is dismissed or found closed. The queue is shared, so each access takes the state's mutex
 * for a short time, and no lock is held while dialogs are opened or closed.
 */
#include "pages/reminder_due/reminder_due.h"

#include <algorithm>

#include "alert_chime/alert_chime.h"
#include "base/unicode_space.h"
#include "calendar_time/local_dates.h"
#include "core/calendar_store/calendar_rows.h"
#include "core/horlane/event.h"
#include "languages/placeholders.h"
#include "languages/shown_dates.h"
#include "languages/translate.h"
#include "local_settings/settings_store.h"
#include "texts/text_ids.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::reminder_due {

namespace db = qim_app_shared::core::calendar_store;
namespace dlg = qim::vantrel_overlay::dialog;
namespace rt = qim::vantrel_overlay::runtime;

namespace {

// The start's day and time in `zone` as `language` writes them.
std::optional<std::string> start_text(std::int64_t start_ms, db::ZoneRef zone, languages::Language language) {
  const auto day = qim::calendar_time::local_date_in_zone(zone, start_ms);
  const auto second = qim::calendar_time::local_seconds_of_day(zone, start_ms);
  // Either conversion can fail, for example for a start out of range; the caller then leaves the
  // start line out.
  if (!day || !second) return std::nullopt;
  qim::date_pattern::DateTimeParts parts;
  parts.date = *day;
  parts.time_of_day = std::chrono::seconds(*second);
  return languages::format_shown(language, languages::kDateTimeSkeleton, parts);
}

// Every entry of one reminder leaves the queue.
void drop_reminder(ReminderDueState& state, const std::string& owner, const std::string& key) {
  // Takes the mutex itself, so a caller must not hold it already: std::mutex cannot be locked
  // twice by one thread. Owner and key must both match, so another account's reminder with the
  // same key stays.
  std::lock_guard lock(state.mutex);
  std::erase_if(state.queue, [&](const DueReminder& r) { return r.owner == owner && r.key == key; });
}

}  // namespace

void reminder_state_reset_for_owner(ReminderDueState& state, const std::string& owner) {
  std::lock_guard lock(state.mutex);
  state.owner = owner;
  state.queue.clear();
}

std::string reminder_start_line(std::int64_t start_ms, const db::CalendarHandle& store, languages::Language language) {
  if (start_ms <= 0) return {};
  const auto start = start_text(start_ms, store.time_zone(), language);
  if (!start) return {};
  return languages::fill_named_placeholder(std::string(languages::translate(language, texts::settings::event_starts_time)),
                                           "{time}", *start);
}

std::string reminder_message(const std::string& title, std::int64_t start_ms, const db::CalendarHandle& store,
                             languages::Language language) {
  std::string message = std::string(languages::translate(language, texts::settings::an_event_reminder_is));
  // Trimming serves the test alone; the title is added as it was written. A title of spaces adds
  // no empty paragraph.
  if (!qim::trim_unicode_space(title).empty()) message += "\n\n" + title;
  if (const std::string line = reminder_start_line(start_ms, store, language); !line.empty()) message += "\n" + line;
  return message;
}

ShownReminder describe_due_reminder(const DueReminder& due, const db::CalendarHandle& store,
                                    languages::Language language) {
  // The single occurrence is looked up before the event it belongs to, so its own title wins. If
  // the store has neither, the title that came with the reminder is used and the id stays empty,
  // which later leaves out the "Open Event" button.
  std::optional<core::horlane::Event> event = store.event(due.occurrence_id);
  if (!event) event = store.event(due.event_id);
  return {event ? event->title : due.title, reminder_start_line(due.start_ms, store, language),
          event ? event->id : std::string()};
}

std::optional<ShownReminder> ReminderPresenter::step(const rt::OverlayHandle& overlays, const std::string& owner) {
  // Read on every step, so a changed setting or language takes effect without a restart.
  const auto settings = local_settings::load_local_settings();
  ReminderDueState& state = *m_deps.state;
  {
    std::lock_guard lock(state.mutex);
    // A different account, or reminders switched off, empties the queue. A dialog still open for
    // it is closed further down, because no front entry matches it any more.
    if (state.owner != owner || !settings.auto_manage_reminders) {
      state.owner = owner;
      state.queue.clear();
    }
  }
  // Returns a copy, so the entry stays valid after the lock is released even if the queue changes.
  // The owner is checked again because the lock was free in between.
  const auto front_entry = [&]() -> std::optional<DueReminder> {
    std::lock_guard lock(state.mutex);
    if (!state.queue.empty() && state.queue.front().owner == owner) return state.queue.front();
    return std::nullopt;
  };
  std::optional<DueReminder> front = front_entry();
  if (m_displayed) {
    const bool open = rt::overlay_is_open(overlays, m_displayed->dialog);
    // The usual frame: the front reminder is already on screen, so nothing is opened and no sound
    // is played.
    if (open && front && front->owner == m_displayed->owner && front->key == m_displayed->key) return std::nullopt;
    if (open) {
      // The dialog is open but its reminder is no longer at the front, so it gives way, and a new
      // front entry can be shown in this same step.
      rt::overlay_close(overlays, m_displayed->dialog);
    } else {
      // Closed by its buttons, its dismissal not told yet (that waits for
      // the overlays' next frame): it is done with, and shows no more.
      drop_reminder(state, m_displayed->owner, m_displayed->key);
      // The copy taken before the drop may be the very reminder that was just finished, so the
      // front is read again.
      front = front_entry();
    }
    m_displayed.reset();
  }
  if (!front) return std::nullopt;

  const auto language = settings.language;
  ShownReminder shown = describe_due_reminder(*front, m_deps.store, language);

  dlg::DialogContent content;
  content.title = std::string(languages::translate(language, texts::notifications::event_reminder));
  content.has_title = true;
  content.body = reminder_message(shown.title, front->start_ms, m_deps.store, language);
  dlg::DialogButton close;
  close.label = std::string(languages::translate(language, texts::common::close));
  close.closes = true;
  content.buttons.push_back(std::move(close));
  if (!shown.event_id.empty()) {
    dlg::DialogButton open;
    open.label = std::string(languages::translate(language, texts::settings::open_event));
    open.closes = true;
    // The action runs after this step has returned, so it holds its own copies of the shell and
    // the event id.
    open.action = [shell = m_deps.shell, id = shown.event_id](rt::OverlayHandle&, rt::OverlayId, rt::WidgetId) {
      ui_common::host_command_push(*shell, {ui_common::HostCommandKind::ShowEventDetail, {}, id});
    };
    content.buttons.push_back(std::move(open));
  }
  content.has_buttons = true;
  const rt::OverlayId dialog = dlg::overlay_open_dialog(overlays, dlg::application_dialog_spec(), std::move(content));
  m_displayed = Displayed{front->owner, front->key, dialog};
  // The weak pointer lets the callback outlive the state without keeping it alive. Owner and key
  // are copied, since the front entry is gone by the time it runs.
  rt::overlay_on_dismissed(overlays, dialog, [weak = std::weak_ptr(m_deps.state), owner = front->owner,
                                              key = front->key] {
    if (auto state = weak.lock()) drop_reminder(*state, owner, key);
  });
  // Reached only when a dialog was just opened, so a reminder shown for many frames sounds once.
  // Without a player the dialog appears silently.
  if (settings.notification_sound && m_deps.player) alert_chime::alert_chime_play(*m_deps.player);
  return shown;
}

}  // namespace qim_app_shared::pages::reminder_due
