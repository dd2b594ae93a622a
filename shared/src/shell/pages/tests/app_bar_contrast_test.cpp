// The calendar pages' icon bar in every theme the program offers: each
// button's icon reads on the button's own face (3:1, as icons need), the
// accent-filled "+" as well as the plain ones.

#include <gtest/gtest.h>

#include "appthemes/app_theme.h"
#include "shell/pages/app_bar/app_bar.h"
#include "shell/pages/app_bar/app_bar_model.h"
#include "vantrel_colour/contrast.h"
#include "vantrel_colour/theme_text_pairs.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_icon/linear_colour.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"

namespace qim_app_shared::shell::app_bar {
namespace {

namespace vc = qim::vantrel_controller;
namespace vt = qim::vantrel_theme;
using appthemes::ThemeChoice;
using qim::vantrel_widgets::vantrel_button::VantrelButton;

/// The theme in force while a case builds its widgets; the default after it.
struct ThemeInForce {
  explicit ThemeInForce(ThemeChoice choice) {
    vt::set_theme(appthemes::app_theme_build(choice), appthemes::theme_choice_is_dark(choice));
  }
  ~ThemeInForce() { vt::set_theme({}, false); }
};

/// The month page's bottom bar built in a theme.
struct MonthBar {
  explicit MonthBar(ThemeChoice choice) : theme(choice) {
    bar = app_bar_build(*c, shell, std::nullopt, "", BarSlot::Bottom, true);
    AppBarFrame f;
    f.metrics.width_px = 1000;
    f.metrics.height_px = 800;
    app_bar_sync(*c, bar, shell, std::nullopt, *page_icon_set(PageKind::CalendarMonth, {}), f);
  }
  ThemeInForce theme;
  std::unique_ptr<vc::VantrelController> c = vc::controller_new({1000, 800, 1});
  ui_common::ShellState shell = std::make_shared<ui_common::ShellStateCell>();
  AppBarWidgets bar;
};

constexpr ThemeChoice kThemes[] = {ThemeChoice::classic_light, ThemeChoice::classic_dark, ThemeChoice::coastal_light,
                                   ThemeChoice::graphite_dark, ThemeChoice::super_pink};

TEST(AppBarContrast, EveryIconOfTheMonthBarReadsOnItsButtonInEveryTheme) {
  for (ThemeChoice choice : kThemes) {
    SCOPED_TRACE(int(choice));
    MonthBar month(choice);
    auto& c = month.c;
    auto& bar = month.bar;
    int icons = 0;
    for (const auto* group : {&bar.state->left, &bar.state->right}) {
      for (const MountedAppBarAction& mounted : *group) {
        const auto* button = vc::controller_widget_as<VantrelButton>(*c, mounted.widget);
        if (!button || !button->icon_only) continue;
        SCOPED_TRACE(mounted.action.action.icon);
        const auto& fill = button->style.fill;
        const float ratio = qim::vantrel_colour::contrast_ratio(
            qim::vantrel_icon::colour_unpack_linear(button->style.icon_colour), {fill[0], fill[1], fill[2], 1});
        EXPECT_GE(ratio, qim::vantrel_colour::kLargeTextContrast);
        ++icons;
      }
    }
    EXPECT_EQ(icons, 5);  // notifications, zoom lock, today, PDF export, "+"
  }
}

// The keyboard's focus ring on each button of the bar stands out (3:1, as a
// control's outline needs) from the face it is drawn on, plain or toggled
// as the zoom lock is, in every theme: a ring in the accent was lost on a
// toggled face, so the focus moved on unseen and Enter pressed the lock.
TEST(AppBarContrast, TheFocusRingOfEveryBarButtonStandsOutOnItsFaceInEveryTheme) {
  for (ThemeChoice choice : kThemes) {
    SCOPED_TRACE(int(choice));
    MonthBar month(choice);
    auto& c = month.c;
    auto& bar = month.bar;
    int buttons = 0;
    for (const auto* group : {&bar.state->left, &bar.state->right}) {
      for (const MountedAppBarAction& mounted : *group) {
        const auto* button = vc::controller_widget_as<VantrelButton>(*c, mounted.widget);
        if (!button) continue;
        SCOPED_TRACE(mounted.action.action.icon);
        const auto& ring = button->style.focus_decoration.top;
        EXPECT_GE(ring.width, 2.0f);
        // Only the zoom lock shows its toggled face.
        std::vector<qim::vantrel_theme::Rgb> faces{button->style.fill};
        if (mounted.action.action.icon == "zoomlock") faces.push_back(button->style.toggled_fill);
        for (const auto& face : faces) {
          EXPECT_GE(qim::vantrel_colour::contrast_ratio(ring.colour, {face[0], face[1], face[2], 1}),
                    qim::vantrel_colour::kLargeTextContrast);
        }
        ++buttons;
      }
    }
    EXPECT_EQ(buttons, 5);
  }
}

}  // namespace
}  // namespace qim_app_shared::shell::app_bar
