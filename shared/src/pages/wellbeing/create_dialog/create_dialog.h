#pragma once
// The new habit dialog: title, question, colours, how the habit is
// answered, its goal and how often it is due, edited in one draft. Save
// builds the creation request and hands it to the wellbeing outbox; the
// dialog closes once the outbox has recorded it on this device. A request
// the outbox failed is kept and sent again, unchanged, by the next Save.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/wellbeing/controller_state.h"
#include "core/wellbeing/request.h"
#include "widget_adapters/colour_field/colour_field.h"
#include "pages/wellbeing/habit_draft/habit_draft.h"
#include "wellbeing/controller/mutation_scope.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::wellbeing {

using qim::vantrel_overlay::dialog::OverlayHandle;
using qim::vantrel_overlay::dialog::OverlayId;

struct NewHabitDialogState {
  HabitDraft draft;
  std::string status_text;
  std::optional<core::wellbeing::WellbeingRequest> retained_request;
  bool submitted = false;
  bool needs_rebuild = true;
  /// The colours as their fields last showed them (index 0 to 2).
  std::array<std::shared_ptr<colour_field::FormColourState>, 3> colours{
      std::make_shared<colour_field::FormColourState>(), std::make_shared<colour_field::FormColourState>(),
      std::make_shared<colour_field::FormColourState>()};
};

/// Everything one open dialog shares between its body, Save and fields.
struct NewHabitDialog {
  NewHabitDialogState state;
  wellbeing_controller::MutationScope scope;
  core::wellbeing::WellbeingPageHandles handles;
  OverlayHandle overlay;
  qim::vantrel_overlay::runtime::CloseGate actions_enabled = std::make_shared<std::atomic<bool>>(true);
  qim::vantrel_overlay::dialog::WidgetId body = 0;
};

/// Opens the dialog, today being the device's day in the account's zone
/// (`opener_zone` standing in for settings never saved). Without a writable
/// scope a "Could not load" notice opens instead; without usable settings
/// or zone nothing opens.
std::shared_ptr<NewHabitDialog> open_create_habit_dialog(const OverlayHandle& overlay,
                                                         const core::wellbeing::WellbeingPageHandles& handles,
                                                         std::optional<std::string> opener_zone);

/// Save: builds and hands over the request, or resends the retained one.
void save_new_habit(NewHabitDialog& dialog);
/// Every frame: follows the save, closes on a scope change, rebuilds when asked.
void sync_create_habit_dialog(NewHabitDialog& dialog, qim::vantrel_overlay::dialog::VantrelController& c,
                              const qim::vantrel_overlay::dialog::DialogBodyFrame& frame);

/// Which draft text a text field edits.
enum class NewHabitText : std::uint8_t {
  Title, Question, Unit, Currency, Checklist, Minimum, Maximum, Step, Target, UpperTarget, WeeklyQuota
};
/// Which list a choice comes from.
enum class NewHabitList : std::uint8_t { AnswerKind, Expected, Comparator, Frequency };

/// True while a text field holds other text than `opened` gave it and no
/// request is submitted or retained: what the window's close asks about.
bool new_habit_holds_typed_text(NewHabitDialogState& state, const HabitDraft& opened);

/// Field handlers; each drops its value while a request is submitted or retained.
void on_new_habit_text_changed(NewHabitDialogState& state, NewHabitText field, const std::string& text);
void on_new_habit_weekdays_changed(NewHabitDialogState& state, const std::vector<std::int64_t>& days);
void on_new_habit_selected(NewHabitDialogState& state, NewHabitList list, const std::string& value);

}  // namespace qim_app_shared::pages::wellbeing
