// The app bar laid out on a headless controller: buttons are as wide as
// what they show.

#include <gtest/gtest.h>

#include "shell/pages/app_bar/app_bar.h"
#include "shell/pages/app_bar/app_bar_model.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"

namespace qim_app_shared::shell::app_bar {
namespace {

namespace vc = qim::vantrel_controller;

// Runs the same bar through each language, since the widths come from the translated labels.
TEST(AppBarLayout, TheWellbeingBarsTextButtonsAreWideEnoughForTheirLabelsInEveryLanguage) {
  bool some_label_is_long = false;
  for (int index = 0; index < languages::kLanguageCount; ++index) {
    const languages::Language language = *languages::language_from_index(index);
    SCOPED_TRACE(index);
    auto c = vc::controller_new({1000, 800, 1});
    auto shell = std::make_shared<ui_common::ShellStateCell>();
    auto bar = app_bar_build(*c, shell, std::nullopt, "", BarSlot::Top, true);
    AppBarFrame f;
    f.metrics.width_px = 1000;
    f.metrics.height_px = 800;
    f.menu_shown = true;
    f.language = language;
    // Two rounds let the second sync run with the first round's layout in place, and the checks
    // see the result of both.
    for (int frame = 0; frame < 2; ++frame) {
      app_bar_sync(*c, bar, shell, std::nullopt, page_app_bar_model(PageKind::Wellbeing, language), f);
      vc::controller_ensure_layout(*c);
    }
    // "New Habit", "History range" and the three section choices.
    std::vector<vc::WidgetId> ids;
    vc::controller_collect_subtree(*c, bar.root, ids);
    int labelled = 0;
    for (auto id : ids) {
      auto* button = vc::controller_widget_as<qim::vantrel_widgets::vantrel_button::VantrelButton>(*c, id);
      // Icon buttons have no label and are skipped, as are widgets that are not buttons.
      if (!button || button->label.empty()) continue;
      ++labelled;
      const float needed = button->intrinsic_width(c->viewport).value_or(0.0f);
      // Gathered over all languages: if no label needed more than 76 px, the width check below
      // would prove little.
      some_label_is_long |= needed > 76.0f;
      // Arranged rectangles are in device units: 2 across the 1000 wide viewport.
      const auto& r = vc::controller_entry(*c, id)->arranged_rect;
      // One unit is 500 px, so a width of 0.2 stands for 100 px; half a pixel is allowed for
      // rounding.
      EXPECT_GE(r.width * 500.0f + 0.5f, needed) << button->label;
      // The rectangle's x is its centre, so half the width is added to reach the right edge, and 1
      // is the window's own edge.
      EXPECT_LE(r.x + r.width / 2, 1.0f + 1e-4f) << "inside the window";
    }
    // The count keeps the loop from passing because it found no labelled buttons.
    EXPECT_EQ(labelled, 5);
  }
  EXPECT_TRUE(some_label_is_long) << "the English label alone is wider than a usual text button";
}

}  // namespace
}  // namespace qim_app_shared::shell::app_bar
