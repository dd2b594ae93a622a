#pragma once
// "Habit Settings": asked for a habit, loads it afresh with its policies,
// then opens its form; Save hands one patch, the confirmed Delete the
// habit's deletion, to the wellbeing outbox. The dialog closes once the
// outbox has recorded the write, and by itself when the scope changes.

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "core/wellbeing/controller_state.h"
#include "core/wellbeing/request.h"
#include "widget_adapters/colour_field/colour_field.h"
#include "wellbeing/controller/mutation_scope.h"
#include "pages/wellbeing_manage/manage_form.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::wellbeing_manage {

using qim::vantrel_overlay::dialog::OverlayHandle;
using qim::vantrel_overlay::dialog::OverlayId;
using qim::vantrel_overlay::dialog::WidgetId;

struct HabitManageDialogState {
  std::string message;
  std::optional<HabitManageForm> form;
  std::optional<core::wellbeing::WellbeingRequest> pending_write;
  bool saving = false;
  bool needs_rebuild = true;
};

using Flag = std::shared_ptr<std::atomic<bool>>;

struct HabitManageDialog : std::enable_shared_from_this<HabitManageDialog> {
  HabitManageDialogState state;
  wellbeing_controller::MutationScope scope;
  core::wellbeing::WellbeingPageHandles handles;
  OverlayHandle overlay;
  OverlayId id = 0;
  WidgetId body = 0;
  Flag close_enabled = std::make_shared<std::atomic<bool>>(true);
  Flag save_enabled = std::make_shared<std::atomic<bool>>(false);
  Flag delete_enabled = std::make_shared<std::atomic<bool>>(false);
  /// What each colour field's picker chose, and what the field offered.
  std::array<std::shared_ptr<colour_field::FormColourState>, 3> picked{
      std::make_shared<colour_field::FormColourState>(), std::make_shared<colour_field::FormColourState>(),
      std::make_shared<colour_field::FormColourState>()};
  std::array<std::string, 3> offered;
};

/// Asks for the manage dialog of `habit_uuid`. True when it is taken care
/// of (a manage dialog is open, the habit already loads, or its load
/// started); false without a writable scope, or when the load cannot start
/// (the "Habit Settings" failure dialog shows why).
bool open_habit_manage_dialog(const OverlayHandle& overlay, const core::wellbeing::WellbeingPageHandles& handles,
                              const std::string& habit_uuid);

/// Every frame on the wellbeing pages: a finished load opens the dialog (or
/// the failure dialog); a load of another scope is dropped.
std::shared_ptr<HabitManageDialog> show_habit_manage_page(const OverlayHandle& overlay,
                                                          const core::wellbeing::WellbeingPageHandles& handles);

/// "Habit Settings" with "Could not load. Refresh to retry. (code)".
void show_habit_manage_load_failure(const OverlayHandle& overlay, const core::wellbeing::WellbeingPageHandles& handles,
                                    const std::string& habit_uuid, const std::string& code);

/// Save (`remove` false) and the confirmed Delete; a kept write is resent.
void save_habit_changes(HabitManageDialog& dialog, bool remove);
/// Delete: asks before deleting the habit with all its history.
void confirm_habit_delete(const std::shared_ptr<HabitManageDialog>& dialog);
/// The per-frame hook of the open dialog.
void poll_habit_manage_dialog(HabitManageDialog& dialog, qim::vantrel_overlay::dialog::VantrelController& c,
                              const qim::vantrel_overlay::dialog::DialogBodyFrame& frame);

/// True while a typed field (title, question, tags, effective date) holds
/// other text than `opened` gave it and no write is under way or kept: what
/// the window's close asks about.
bool habit_manage_holds_typed_text(const HabitManageDialogState& state, const HabitManageForm& opened);

/// Field handlers; each drops its value while a write is under way or kept.
void set_title_text(HabitManageDialogState& state, const std::string& text);
void set_question_text(HabitManageDialogState& state, const std::string& text);
void set_tags_text(HabitManageDialogState& state, const std::string& text);
void set_status_choice(HabitManageDialogState& state, const std::string& value);
void set_effective_date(HabitManageDialogState& state, const std::string& date);
void apply_picked_colour(HabitManageDialogState& state, int field, const std::string& colour);

}  // namespace qim_app_shared::pages::wellbeing_manage
