/*
 * Opens the survey body in a real dialog and checks what it shows, how Tab moves through it and
 * what it reports back. OpenSurvey plays the owner: it records the chosen indexes, the built parts
 * and the hook's runs, and steps one frame so that the body exists when a test begins. The tests
 * then work on the widgets through the ids in parts.
 */
#include <gtest/gtest.h>

#include "pages/feature_survey/feature_survey_body.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_widgets/vantrelCheckbox/vantrel_checkbox.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::pages::feature_survey {
namespace {

namespace vc = qim::vantrel_controller;
namespace rt = qim::vantrel_overlay::runtime;
namespace dlg = qim::vantrel_overlay::dialog;

// The callbacks capture this, so the object must stay where it was made; each test keeps it as a
// local variable.
struct OpenSurvey {
  std::unique_ptr<VantrelController> c = vc::controller_new({800, 600, 1});
  rt::OverlayHandle overlays = rt::overlay_runtime_new();
  qim::vantrel_widgets::FieldBinding other;
  std::vector<std::size_t> chosen;
  // Empty until a frame has built the body, so the tests assert it before using any id.
  std::optional<FeatureSurveyParts> parts;
  int hook_runs = 0;
  rt::FocusOrderCell order;

  OpenSurvey() {
    // Set before the body is built, because build copies the binding's text into the input.
    other.text->replace("Sync");
    FeatureSurveyTexts texts{"What features would you like most to see in the next version of tavik.cal?",
                             {"Tasks", "Notes", "End-to-end Encryption", "Other"}};
    auto body = std::make_shared<FeatureSurveyBody>(
        texts, other, [this](std::size_t i) { chosen.push_back(i); },
        [this](OverlayHandle&, const FeatureSurveyParts& p) {
          // Keeps the ids, then returns a hook that just counts, so nothing here reveals the
          // hidden answer.
          parts = p;
          return [this](VantrelController&, const dlg::DialogBodyFrame&) { ++hook_runs; };
        });
    dlg::DialogContent content;
    content.body = std::shared_ptr<dlg::DialogBodyBuilder>(body);
    dlg::overlay_open_dialog(overlays, dlg::application_dialog_spec(), std::move(content));
    step();
  }
  void step() {
    rt::overlay_build_frame(overlays, *c);
    vc::controller_ensure_layout(*c);
  }
};

TEST(FeatureSurveyBody, OpensWithTheAnswerHiddenAndChoicesFirstInTabOrder) {
  OpenSurvey s;
  ASSERT_TRUE(s.parts);
  EXPECT_GE(s.hook_runs, 1);
  EXPECT_FALSE(vc::controller_shown_chain(*s.c, s.parts->other_text));
  EXPECT_FALSE(vc::controller_shown_chain(*s.c, s.parts->status));
  for (WidgetId id : s.parts->choices) EXPECT_TRUE(vc::controller_shown_chain(*s.c, id));
  const std::vector<std::string> labels = [&] {
    std::vector<std::string> out;
    for (WidgetId id : s.parts->choices)
      out.push_back(*vc::controller_widget_as<qim::vantrel_widgets::vantrel_checkbox::VantrelCheckbox>(*s.c, id)->label);
    return out;
  }();
  EXPECT_EQ(labels, (std::vector<std::string>{"Tasks", "Notes", "End-to-end Encryption", "Other"}));
  auto* input = vc::controller_widget_as<qim::vantrel_widgets::vantrel_text_input::VantrelTextInput>(*s.c, s.parts->other_text);
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->placeholder, "Other");
  EXPECT_EQ(input->text, "Sync");

  // Pressing Tab moves through the choices; the hidden answer is not a stop.
  for (std::size_t i = 0; i < 5; ++i) rt::overlay_route_input(s.overlays, *s.c, rt::OverlayKey::Next);
  EXPECT_EQ(s.c->focused, s.parts->choices[0]);  // wrapped round after the fourth
  vc::controller_set_visible(*s.c, s.parts->other_text, true);
  vc::controller_ensure_layout(*s.c);
  // Focus is on choice 0 after five presses over four stops. With the answer now shown there are
  // five stops, so four more presses go to choices 1, 2 and 3 and then the answer.
  for (std::size_t i = 0; i < 4; ++i) rt::overlay_route_input(s.overlays, *s.c, rt::OverlayKey::Next);
  EXPECT_EQ(s.c->focused, s.parts->other_text);
}

TEST(FeatureSurveyBody, ChoicesAndTheAnswerReachTheSurvey) {
  OpenSurvey s;
  ASSERT_TRUE(s.parts);
  const auto b = vc::controller_widget_bounds(*s.c, s.parts->choices[2]);
  ASSERT_TRUE(b);
  EXPECT_TRUE(vc::controller_tap_widget(*s.c, s.parts->choices[2], {b->x, b->y}));
  // Index 2 is the third choice, so each box reports its own index and not the loop's last one.
  EXPECT_EQ(s.chosen, std::vector<std::size_t>{2});
  auto* input = vc::controller_widget_as<qim::vantrel_widgets::vantrel_text_input::VantrelTextInput>(*s.c, s.parts->other_text);
  // Calls the handler as typing would, without going through key input.
  input->on_change("Sync with phones");
  EXPECT_EQ(s.other.text->get(), "Sync with phones");
  // One change raises the revision by one; the text set in the constructor did not count.
  EXPECT_EQ(*s.other.revision, 1u);
}

}  // namespace
}  // namespace qim_app_shared::pages::feature_survey
