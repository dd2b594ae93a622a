#pragma once
// The calendar section's shared state: the values last loaded or saved, the
// inputs the user edits (each with a revision every change raises), and the
// one task slot that loads and saves share. A result reaches an input only
// when the input still has the revision it had when the task started, so a
// slow load or save never overwrites what the user typed meanwhile.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/kdCore/signed_in_session.h"
#include "core/usersettings/client/user_settings_client.h"
#include "vantrel_widgets/field_binding/field_binding.h"

namespace qim_app_shared::pages::settings_calendar {

using core::usersettings::client::CalendarSettingsSlot;
using core::usersettings::client::CalendarUserSettings;

enum class PendingKind : std::uint8_t { Load = 0, Save = 1, None = 2 };
enum class SaveFeedback : std::uint8_t { None = 0, Busy = 1, Success = 2 };

/// What the next task result may change, recorded when the task starts.
struct PendingApply {
  std::uint64_t zone_revision = 0, sharing_revision = 0, group_revision = 0;
  bool apply_zone = false, apply_sharing = false, apply_group = false;
  PendingKind kind = PendingKind::None;
};

struct CalendarSettingsState {
  std::string owner;  // the signed-in user id the state belongs to
  std::optional<CalendarUserSettings> loaded;
  PendingApply pending;
  std::array<std::uint64_t, 3> seen_revisions{};
  bool load_started = false;
  bool reload_requested = false;
  /// The text the placeholder shows after a task failed while nothing was
  /// loaded; none otherwise.
  std::optional<std::string> notice;
  bool page_shown_last_frame = false;
  bool changed = false;
  SaveFeedback feedback = SaveFeedback::None;
};

/// The inputs of the three server-side settings.
struct CalendarSettingsInputs {
  qim::vantrel_widgets::FieldBinding zone;
  qim::vantrel_widgets::FlagBinding sharing;
  qim::vantrel_widgets::FlagBinding group;
};

/// The handles the host keeps and clones into the section's closures.
struct CalendarSettingsPage {
  std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
  std::shared_ptr<CalendarSettingsState> state = std::make_shared<CalendarSettingsState>();
  std::shared_ptr<CalendarSettingsSlot> slot = std::make_shared<CalendarSettingsSlot>();
  CalendarSettingsInputs inputs = reset_inputs();

  static CalendarSettingsInputs reset_inputs();
  /// A copy of the state under its lock.
  CalendarSettingsState snapshot() const;
  /// The inputs' current values.
  CalendarUserSettings input_values() const;
};

/// Resets the section when it belongs to another user, then binds it to `user_id`.
void bind_account(CalendarSettingsPage& page, const std::string& user_id);
/// Drops the slot's task or result, the loaded values and the flags, and puts
/// the inputs back to an empty zone, sharing off and group reminders on.
void reset(CalendarSettingsPage& page);
/// What a load or save starting now may overwrite.
PendingApply pending_apply(CalendarSettingsPage& page, PendingKind kind);
/// A task runs on the slot or its result is not yet taken.
bool task_slot_busy_or_unread(const CalendarSettingsSlot& slot);
/// "Save settings" is enabled: values are loaded and the slot is free.
bool can_save(const CalendarSettingsPage& page);
/// The "Refresh" button: asks for a new load.
void refresh_clicked(CalendarSettingsPage& page);

/// The host's part, every frame: entering the settings page asks for a
/// reload; while the settings or devices page is shown for a complete
/// session, the section is bound to the user and a due load is started.
void calendar_settings_host_step(CalendarSettingsPage& page, bool settings_shown, bool settings_or_devices_shown,
                                 const std::optional<core::kd_core::SessionSnapshot>& session);

/// What applying a result does outside the section.
struct ApplyEffects {
  /// The loaded zone goes to the account's calendar lists.
  std::function<void(const std::string& user_id, const std::string& zone)> working_zone_loaded;
  /// A failure's text is shown to the user.
  std::function<void(const std::string& message)> show_message;
};
/// The controller's part, every frame: follows the session (bind or reset),
/// then takes the slot's result and applies it. True when something changed.
bool calendar_settings_apply(CalendarSettingsPage& page, const std::optional<core::kd_core::SessionSnapshot>& session,
                             const ApplyEffects& effects);

/// A complete session for the section: login e-mail, token and user id.
std::optional<core::kd_core::SessionSnapshot> settings_session();

}  // namespace qim_app_shared::pages::settings_calendar
