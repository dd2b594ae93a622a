#pragma once
// The body of the check-in dialog, rebuilt from its state: the answer
// chooser, the widgets of the entry's kind, the note and "More options";
// and the handlers through which those widgets change the state. Handlers
// drop their input while a write is under way or kept.

#include <memory>
#include <string>

#include "languages/language.h"
#include "pages/wellbeing_checkin/checkin_dialog.h"

namespace qim_app_shared::pages::wellbeing_checkin {

void build_checkin_dialog(qim::vantrel_overlay::dialog::VantrelController& c, WidgetId body, const OverlayHandle& overlay,
                          const std::shared_ptr<CheckinDialog>& dialog);

/// A recorded duration (a decimal count of seconds) as "900 seconds", in the
/// plural form the language gives the count.
std::string seconds_text(languages::Language language, const std::string& value);

/// The (key, label) answers the chooser offers.
std::vector<std::pair<std::string, std::string>> checkin_answer_options(const CheckinDialogState& state);

void choose_answer(CheckinDialogState& state, const std::string& key);
void choose_yes_no(CheckinDialogState& state, const std::string& value);
void tick_checklist_item(CheckinDialogState& state, const std::string& item_uuid, bool checked);
void choose_status(CheckinDialogState& state, const std::string& status);
void set_reporting_complete(CheckinDialogState& state, bool complete);
void set_value_text(CheckinDialogState& state, const std::string& text);
void set_note_text(CheckinDialogState& state, const std::string& text);
void toggle_more_options(CheckinDialogState& state);

/// True while the answer's value or note holds other text than the chosen
/// answer opened with and nothing is handed to the outbox yet: what the
/// window's close asks about before it goes.
bool checkin_holds_typed_text(const CheckinDialogState& state);

}  // namespace qim_app_shared::pages::wellbeing_checkin
