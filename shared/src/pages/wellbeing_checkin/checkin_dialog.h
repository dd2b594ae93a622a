#pragma once
// The check-in dialog: asked for a habit and a day, it loads the day's
// context behind a small "Loading…" dialog, then opens the answer form on
// the answer the day most likely needs. Save and Delete go to the wellbeing
// outbox; the dialog closes once the outbox has recorded the write, and by
// itself when the account or the data generation changes under it.

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "core/wellbeing/controller_state.h"
#include "core/wellbeing/request.h"
#include "pages/wellbeing_checkin/checkin_answer.h"
#include "wellbeing/controller/mutation_scope.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::wellbeing_checkin {

using qim::vantrel_overlay::dialog::OverlayHandle;
using qim::vantrel_overlay::dialog::OverlayId;
using qim::vantrel_overlay::dialog::WidgetId;

struct CheckinDialogState {
  std::string date;
  std::string selected_answer;
  std::string message;
  EntryContext context;
  std::optional<AnswerDraft> draft;
  std::optional<core::wellbeing::WellbeingRequest> pending_write;
  bool saving = false;
  bool needs_rebuild = true;
  bool more_options = false;
};

using Flag = std::shared_ptr<std::atomic<bool>>;

/// Everything one open check-in dialog shares between its hook and buttons.
struct CheckinDialog : std::enable_shared_from_this<CheckinDialog> {
  CheckinDialogState state;
  wellbeing_controller::MutationScope scope;
  core::wellbeing::WellbeingPageHandles handles;
  OverlayHandle overlay;
  OverlayId id = 0;
  WidgetId body = 0;
  Flag inputs_enabled = std::make_shared<std::atomic<bool>>(true);
  Flag delete_available = std::make_shared<std::atomic<bool>>(false);
  Flag save_available = std::make_shared<std::atomic<bool>>(false);
};

/// Asks for the check-in of `habit_uuid` on `date` ("%Y-%m-%d"). Ignored
/// without a writable scope, for a date that is no date, while a check-in
/// or habit-manage dialog is open, or while the same check-in loads.
void open_checkin_dialog(const OverlayHandle& overlay, const core::wellbeing::WellbeingPageHandles& handles,
                         const std::string& habit_uuid, const std::string& date);

/// Every frame on the wellbeing pages: opens the dialog (or the load error)
/// once the requested context has loaded; answers the opened dialog.
std::shared_ptr<CheckinDialog> show_checkin_page(const OverlayHandle& overlay,
                                                 const core::wellbeing::WellbeingPageHandles& handles);

/// A loaded context waits to be shown.
bool checkin_dialog_needs_frame(core::wellbeing::WellbeingControllerCell& cell);
/// Leaving the wellbeing pages: the pending check-in load is abandoned.
void checkin_dialog_reset(core::wellbeing::WellbeingControllerCell& cell);

/// "Save" (`remove` false) and the confirmed "Delete": hands the write to
/// the outbox, or hands the kept one over again with its operation uuid.
void save_checkin(CheckinDialog& dialog, bool remove);
/// "Delete": asks "Delete this answer?" before deleting a logged answer.
void confirm_delete_answer(const std::shared_ptr<CheckinDialog>& dialog);
/// The per-frame hook of the open dialog.
void poll_checkin_dialog(CheckinDialog& dialog, qim::vantrel_overlay::dialog::VantrelController& c,
                         const qim::vantrel_overlay::dialog::DialogBodyFrame& frame);

}  // namespace qim_app_shared::pages::wellbeing_checkin
