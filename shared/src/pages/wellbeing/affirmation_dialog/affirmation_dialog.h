#pragma once
// The "Affirmations" dialog: the automation's form, Preview and Save. It
// closes once the outbox has recorded the save on this device, and by
// itself when the account or the wellbeing data generation changes.

#include <memory>
#include <optional>
#include <string>

#include "pages/wellbeing/affirmation_dialog/affirmation_model.h"

namespace qim_app_shared::pages::wellbeing {

/// Opens the dialog over the page's automation, selecting the text of
/// `text_uuid` when given; null without a writable scope or a loaded automation.
std::shared_ptr<AffirmationDialog> open_affirmation_dialog(const qim::vantrel_overlay::dialog::OverlayHandle& overlay,
                                                           const core::wellbeing::WellbeingPageHandles& handles,
                                                           std::optional<std::string> text_uuid);

/// True while the texts or delivery times hold other words than `opened`
/// gave them and no save is under way or kept: what the window's close
/// asks about.
bool affirmation_holds_typed_text(const AffirmationDialogModel& model, const core::wellbeing::AffirmationConfig& opened);

/// Every frame: takes the preview, follows the save, rebuilds and keeps the summary current.
void build_affirmation_dialog(AffirmationDialog& dialog, qim::vantrel_overlay::dialog::VantrelController& c,
                              const qim::vantrel_overlay::dialog::DialogBodyFrame& frame);
/// Rebuilds the form from the model.
void build_affirmation_fields(AffirmationDialog& dialog, qim::vantrel_overlay::dialog::VantrelController& c);

}  // namespace qim_app_shared::pages::wellbeing
