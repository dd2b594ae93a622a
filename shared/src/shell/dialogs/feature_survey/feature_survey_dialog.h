#pragma once
// The feature survey dialog: four choices and a free-text "Other", sent as a
// feature request whose description is a JSON object of the answers. A
// request whose fate is unknown is kept while the dialog is open and sent
// again unchanged; a refused one is dropped, so the next send is new.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "shell/dialogs/about/feedback/feedback_task.h"
#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_widgets/field_binding/field_binding.h"

namespace qim_app_shared::shell::dialogs::feature_survey {

using about::feedback::FeedbackRequest;
using about::feedback::FeedbackSlot;
using qim::vantrel_overlay::runtime::OverlayHandle;

enum SurveyChoice : std::size_t { Tasks = 0, Notes = 1, EndToEndEncryption = 2, Other = 3 };

struct FeatureSurveyState {
  std::string owner;
  qim::vantrel_widgets::FieldBinding other_text;  // as typed
  std::string status;
  std::optional<FeedbackRequest> prepared;  // the request last handed to a task
  std::shared_ptr<FeedbackSlot> slot = std::make_shared<FeedbackSlot>();
  qim::vantrel_overlay::runtime::CloseGate buttons_enabled = std::make_shared<std::atomic<bool>>(true);
  std::array<bool, 4> choices{};
};

/// The answers as the request's description: compact JSON, keys in byte order.
std::string feature_survey_answers(const std::array<bool, 4>& choices, const std::string& other_text);
/// A fresh feature request carrying the answers.
FeedbackRequest feature_survey_request(const std::array<bool, 4>& choices, const std::string& other_text);

/// Registers the slot and opens the dialog for `state`'s owner.
void feature_survey_dialog_open(const OverlayHandle& overlay, std::shared_ptr<FeatureSurveyState> state);
/// The Submit button's work.
void feature_survey_submit(FeatureSurveyState& state);
/// Takes a finished submission's result; true when the dialog should close.
bool feature_survey_take_result(FeatureSurveyState& state);

}  // namespace qim_app_shared::shell::dialogs::feature_survey
