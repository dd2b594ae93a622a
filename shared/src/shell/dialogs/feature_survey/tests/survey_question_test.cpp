// The survey's question, in every language, laid out in the dialog at the
// window's opening size: the box it gets holds the whole text, so no word of
// it is cut at the dialog's edge.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

#include "languages/language.h"
#include "shell/dialogs/feature_survey/survey_texts.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::shell::dialogs::feature_survey {
namespace {

namespace vc = qim::vantrel_controller;
namespace rt = qim::vantrel_overlay::runtime;
namespace dlg = qim::vantrel_overlay::dialog;
namespace fs = pages::feature_survey;

// The window's opening size, in logical pixels.
constexpr float kWindowWidth = 829, kWindowHeight = 972;
// Half a logical pixel either way is rounding.
constexpr float kSlack = 0.75f;

TEST(FeatureSurveyQuestion, FitsTheDialogWholeInEveryLanguage) {
  for (int index = 0; index < languages::kLanguageCount; ++index) {
    const auto language = languages::language_from_index(index);
    ASSERT_TRUE(language);
    const fs::FeatureSurveyTexts texts = feature_survey_texts(*language);
    SCOPED_TRACE(texts.question);
    auto c = vc::controller_new({kWindowWidth, kWindowHeight, 1});
    rt::OverlayHandle overlays = rt::overlay_runtime_new();
    std::optional<fs::FeatureSurveyParts> parts;
    auto body = std::make_shared<fs::FeatureSurveyBody>(
        texts, qim::vantrel_widgets::FieldBinding{}, nullptr, [&](dlg::OverlayHandle&, const fs::FeatureSurveyParts& p) {
          parts = p;
          return dlg::DialogBodyHook{};
        });
    dlg::DialogContent content;
    content.body = std::shared_ptr<dlg::DialogBodyBuilder>(body);
    dlg::overlay_open_dialog(overlays, dlg::application_dialog_spec(), std::move(content));
    rt::overlay_build_frame(overlays, *c);
    vc::controller_ensure_layout(*c);
    ASSERT_TRUE(parts);

    auto* question = vc::controller_widget_as<qim::vantrel_widgets::vantrel_text::VantrelText>(*c, parts->question);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->text, texts.question);
    const auto bounds = vc::controller_widget_bounds(*c, parts->question);
    ASSERT_TRUE(bounds);
    // Bounds are in window units, two across the window.
    const float width = std::abs(bounds->width) * 0.5f * kWindowWidth;
    const float height = std::abs(bounds->height) * 0.5f * kWindowHeight;
    const float needed_height = question->height_for_width(width, c->viewport).value_or(0.0f);
    EXPECT_GE(height + kSlack, needed_height) << "the question's lines are cut at the bottom";
    if (!question->wrap) {
      EXPECT_GE(width + kSlack, question->intrinsic_width(c->viewport).value_or(0.0f))
          << "the question's line is cut at the dialog's edge";
    }
    rt::overlay_runtime_release(overlays);
  }
}

}  // namespace
}  // namespace qim_app_shared::shell::dialogs::feature_survey
