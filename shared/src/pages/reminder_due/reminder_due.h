#pragma once
// Reminders that came due, oldest first, and the dialog that shows them one
// at a time: "Event Reminder" with the event's title and start, "Close" and,
// for an event the store holds, "Open Event". Dismissing it drops every
// entry of the same reminder; a chime plays when the user wants sounds.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/calendar_store/calendar_handle.h"
#include "languages/language.h"
#include "ui_common/shell_shared_state.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim::platform {
class SoundPlayer;
}

namespace qim_app_shared::pages::reminder_due {

struct DueReminder {
  std::string owner;
  std::string key;
  std::string event_id;
  std::string occurrence_id;
  std::string title;
  std::int64_t start_ms = 0;
};

/// The due queue, filled as reminders come due and shared with the dialog.
struct ReminderDueState {
  std::mutex mutex;
  std::string owner;
  std::deque<DueReminder> queue;
};

/// Empties the queue and makes `owner` its account.
void reminder_state_reset_for_owner(ReminderDueState& state, const std::string& owner);

/// The message of the dialog: the first sentence, the title and the start
/// in the store's zone.
std::string reminder_message(const std::string& title, std::int64_t start_ms,
                             const qim_app_shared::core::calendar_store::CalendarHandle& store,
                             languages::Language language);

/// The "Event starts: …" line of a start, in the store's zone; empty when
/// the start is not positive or out of range.
std::string reminder_start_line(std::int64_t start_ms, const qim_app_shared::core::calendar_store::CalendarHandle& store,
                                languages::Language language);

/// A reminder whose dialog a frame opened.
struct ShownReminder {
  std::string title;
  std::string start_line;  // may be empty
  std::string event_id;    // the store's event "Open Event" opens; empty without one
};

/// How `due` reads: the title of its event as the store holds it (else the
/// one it came with), its start line and the event the store holds.
ShownReminder describe_due_reminder(const DueReminder& due,
                                    const qim_app_shared::core::calendar_store::CalendarHandle& store,
                                    languages::Language language);

/// What the host needs to show due reminders.
struct ReminderPresenterDeps {
  std::shared_ptr<ReminderDueState> state;
  qim_app_shared::core::calendar_store::CalendarHandle store;
  ui_common::ShellState shell;
  qim::platform::SoundPlayer* player = nullptr;
};

class ReminderPresenter {
 public:
  explicit ReminderPresenter(ReminderPresenterDeps deps) : m_deps(std::move(deps)) {}
  /// One frame: shows the oldest due reminder of `owner` unless it is shown;
  /// what it opened, when it opened one.
  std::optional<ShownReminder> step(const qim::vantrel_overlay::runtime::OverlayHandle& overlays,
                                    const std::string& owner);

 private:
  struct Displayed {
    std::string owner, key;
    qim::vantrel_overlay::runtime::OverlayId dialog = 0;
  };
  ReminderPresenterDeps m_deps;
  std::optional<Displayed> m_displayed;
};

}  // namespace qim_app_shared::pages::reminder_due
