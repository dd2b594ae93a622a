#pragma once
// What every closure of the sharing dialog holds: the calendar, the
// overlay, the shell's calendar lists, the signed-in user's profile, the
// model and the two task slots.
// Copies share the model and the slots.

#include <memory>

#include "core/horlane/calendar.h"
#include "core/kdCore/header_profile/profile_cell.h"
#include "pages/calendar_month/calendar_context.h"
#include "shell/dialogs/calendar/sharing/sharing_model.h"
#include "shell/dialogs/calendar/sharing/sharing_tasks.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

namespace month = ::qim_app_shared::pages::calendar_month;
using CalendarListsCell = month::Cell<month::CalendarListCache>;

struct SharingDialogContext {
  core::horlane::Calendar calendar;
  qim::vantrel_overlay::runtime::OverlayHandle overlay;
  CalendarListsCell lists;
  /// The signed-in user's profile, which names the owner of their own calendars; may be none.
  core::kd_core::ProfileCellRef profile;
  std::shared_ptr<SharingModel> model = std::make_shared<SharingModel>();
  std::shared_ptr<LoadSlot> load_slot = std::make_shared<LoadSlot>();
  std::shared_ptr<ApplySlot> apply_slot = std::make_shared<ApplySlot>();
};

/// The calendar id as the service sent it.
std::string sharing_calendar_id(const SharingDialogContext& context);

/// A permission change (`level`) or the removal (none) of `subject_id`'s
/// rows. Nothing while a save or a page load runs: its result replaces the
/// rows and would drop the edit silently.
void sharing_stage_row_change(const SharingDialogContext& context, const std::string& subject_id,
                              const std::optional<std::string>& level);
/// "Save": the change set as one batch; the reason in the notice when
/// nothing starts. Does nothing while the apply slot is busy.
void sharing_start_apply(const SharingDialogContext& context);
/// Loads the next page of shared users when more are counted.
void sharing_start_more(const SharingDialogContext& context);

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
