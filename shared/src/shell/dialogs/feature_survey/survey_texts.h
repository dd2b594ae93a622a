#pragma once
// The survey's question and its four choices in each UI language.

#include <cstdint>

#include "languages/language.h"
#include "pages/feature_survey/feature_survey_body.h"

namespace qim_app_shared::shell::dialogs::feature_survey {

/// The texts in `language` (an index of the UI text table); English past the table.
pages::feature_survey::FeatureSurveyTexts feature_survey_texts(languages::Language language);

}  // namespace qim_app_shared::shell::dialogs::feature_survey
