#pragma once
// What one open affirmation dialog edits and follows: a copy of the page's
// automation with the form's selections, the save mutation it keeps for an
// identical retry, and the preview of one delivery. Every edit advances the
// preview generation, so a preview started before it is dropped.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/kdSockets/client_task/task_slot.h"
#include "core/wellbeing/controller_state.h"
#include "core/wellbeing/request.h"
#include "core/wellbeing/section_records.h"
#include "wellbeing/controller/mutation_scope.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::wellbeing {

struct AffirmationDraft {
  std::optional<std::size_t> selected_text;
  std::optional<std::size_t> selected_reminder;
  core::wellbeing::AffirmationConfig config;
  std::string revision;
  std::int64_t version = 0;
  std::string preview_date;
};

/// A finished preview: the generation it was started at and its selection or error text.
struct PreviewOutcome {
  std::uint64_t generation = 0;
  tl::expected<core::wellbeing::AffirmationSelection, std::string> result = tl::unexpected(std::string());
};
using PreviewSlot = client_task::TaskSlot<PreviewOutcome>;

struct AffirmationDialogModel {
  AffirmationDraft draft;
  std::optional<qim::vantrel_overlay::dialog::WidgetId> summary_label;
  /// The delivery times' dropdown, whose options follow the times as they are typed.
  std::optional<qim::vantrel_overlay::dialog::WidgetId> times_dropdown;
  std::string message;
  std::optional<core::wellbeing::WellbeingRequest> submitted_request;
  std::optional<core::wellbeing::AffirmationSelection> preview;
  std::shared_ptr<PreviewSlot> preview_slot = std::make_shared<PreviewSlot>();
  std::uint64_t preview_generation = 0;
  bool saving = false;
  bool rebuild = true;
};

/// Everything the dialog's body, actions and form share.
struct AffirmationDialog : std::enable_shared_from_this<AffirmationDialog> {
  AffirmationDialogModel model;
  wellbeing_controller::MutationScope scope;
  core::wellbeing::WellbeingPageHandles handles;
  qim::vantrel_overlay::dialog::OverlayHandle overlay;
  qim::vantrel_overlay::runtime::CloseGate actions_enabled = std::make_shared<std::atomic<bool>>(true);
  qim::vantrel_overlay::dialog::WidgetId body = 0;
};

/// The version-5 uuid of "tavik/wellbeing/<owner>/<kind>/<first>/<second>".
std::string derive_object_uuid(const std::string& owner, const std::string& kind, const std::string& first,
                               const std::string& second);

/// Save: validates and queues HAPI_SetMyAffirmationAutomation, or resends the kept one.
void save_affirmation_task(AffirmationDialog& dialog);
/// Preview: asks the service which text the selected delivery would bring on the preview date.
void preview_affirmation_task(AffirmationDialog& dialog);
/// The common tail of every form edit.
void mark_affirmation_edited(AffirmationDialogModel& model, bool rebuild);
/// The summary line: the message, "Loading…", the preview, or nothing.
std::string affirmation_summary_text(const AffirmationDialogModel& model);

}  // namespace qim_app_shared::pages::wellbeing
