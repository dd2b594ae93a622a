#pragma once
// The preset habit dialog, "New Habit": three picture buttons that each
// create a ready-made habit at once, and "Add a custom habit". A click
// queues the creation in the wellbeing outbox; the dialog closes once the
// outbox has recorded it on this device and shows an error dialog when the
// outbox refuses it. One creation at a time.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/wellbeing/controller_state.h"
#include "wellbeing/controller/mutation_scope.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::wellbeing {

using qim::vantrel_overlay::dialog::OverlayHandle;
using qim::vantrel_overlay::dialog::OverlayId;

struct PresetDialogState;
/// Opens the custom habit dialog in place of the preset dialog.
using CustomHabitOpener = std::function<void(PresetDialogState&)>;

struct PresetDialogState {
  core::wellbeing::WellbeingPageHandles handles;
  wellbeing_controller::MutationScope scope;
  OverlayHandle overlay;
  std::optional<std::string> opener_zone;  // the calendar's display zone, if known
  std::optional<std::string> pending_operation;
  qim::vantrel_overlay::runtime::CloseGate cancel_enabled = std::make_shared<std::atomic<bool>>(true);
  std::optional<OverlayId> dialog_id;
  CustomHabitOpener open_custom;
};

/// Opens the dialog when a write is possible now; the state, or null.
std::shared_ptr<PresetDialogState> open_preset_habit_dialog(const OverlayHandle& overlay,
                                                            const core::wellbeing::WellbeingPageHandles& handles,
                                                            std::optional<std::string> opener_zone,
                                                            CustomHabitOpener open_custom);

/// A preset button's click: queues the creation, or opens the error dialog.
void create_habit_from_preset(PresetDialogState& state, std::size_t index);
/// Every frame: closes on a scope change or once the creation is recorded;
/// an outbox error reopens the presets and shows the error dialog.
void poll_preset_dialog(PresetDialogState& state, OverlayId id);
/// "Could not save. Your draft is retained; try again." with `text` as its message.
void open_preset_error_dialog(const OverlayHandle& overlay, const std::string& text);

}  // namespace qim_app_shared::pages::wellbeing
