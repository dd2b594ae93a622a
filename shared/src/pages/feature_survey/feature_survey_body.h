#pragma once
// The feature survey dialog's body: the question, one checkbox per choice and
// a free-text answer with a status line under them. The text and the status
// start hidden; the survey's own per-frame hook shows them when needed.

#include <array>
#include <functional>
#include <string>

#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_widgets/field_binding/field_binding.h"

namespace qim_app_shared::pages::feature_survey {

using qim::vantrel_overlay::dialog::DialogBodyContext;
using qim::vantrel_overlay::dialog::DialogBodyHook;
using qim::vantrel_overlay::dialog::OverlayHandle;
using qim::vantrel_overlay::dialog::VantrelController;
using qim::vantrel_overlay::dialog::WidgetId;

/// In the user's language; the last choice ("Other") is also the text's hint.
struct FeatureSurveyTexts {
  std::string question;
  std::array<std::string, 4> choices;
};

/// The widgets the survey's hook works on.
struct FeatureSurveyParts {
  std::array<WidgetId, 4> choices{};
  WidgetId column = 0, question = 0, other_text = 0, status = 0;
};

using FeatureSurveyHookMaker = std::function<DialogBodyHook(OverlayHandle&, const FeatureSurveyParts&)>;

class FeatureSurveyBody final : public qim::vantrel_overlay::dialog::DialogBodyBuilder {
 public:
  /// `on_choice` gets the index of a tapped choice; `make_hook` the built widgets.
  FeatureSurveyBody(FeatureSurveyTexts texts, qim::vantrel_widgets::FieldBinding other,
                    std::function<void(std::size_t)> on_choice, FeatureSurveyHookMaker make_hook);
  DialogBodyHook build(OverlayHandle& handle, VantrelController& c, DialogBodyContext& ctx) override;

 private:
  FeatureSurveyTexts m_texts;
  qim::vantrel_widgets::FieldBinding m_other;
  std::function<void(std::size_t)> m_on_choice;
  FeatureSurveyHookMaker m_make_hook;
};

}  // namespace qim_app_shared::pages::feature_survey
