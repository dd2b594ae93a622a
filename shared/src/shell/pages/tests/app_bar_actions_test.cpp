// Tapping the app bars' mounted buttons queues what each one is for.

#include <gtest/gtest.h>

#include "shell/pages/app_bar/app_bar.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"

namespace qim_app_shared::shell::app_bar {
namespace {

namespace vc = qim::vantrel_controller;
using ui_common::HostCommand;
using ui_common::HostCommandKind;

/// The commands the bar's buttons queue when tapped one after the other, in
/// the order they stand (left group, then right; the view chooser is no button).
std::vector<HostCommand> tap_all(const AppBarModel& model) {
  auto c = vc::controller_new({1000, 800, 1});
  auto shell = std::make_shared<ui_common::ShellStateCell>();
  auto bar = app_bar_build(*c, shell, std::nullopt, "", BarSlot::Top, true);
  AppBarFrame f;
  f.metrics.width_px = 1000;
  f.metrics.height_px = 800;
  // Building took no model, so the model's buttons are there to tap only after this sync.
  app_bar_sync(*c, bar, shell, std::nullopt, model, f);
  std::vector<HostCommand> out;
  for (const auto* group : {&bar.state->left, &bar.state->right}) {
    for (const MountedAppBarAction& mounted : *group) {
      auto* button = vc::controller_widget_as<qim::vantrel_widgets::vantrel_button::VantrelButton>(*c, mounted.widget);
      // The cast yields null for the view chooser, which is why the "month top" case expects the
      // drawer command alone.
      if (!button) continue;
      button->on_tap({});
      // Collecting after each tap keeps the result in tap order; a button that queued nothing, or
      // two commands, would make the list differ from the expected one.
      for (HostCommand& queued : ui_common::host_command_take_all(*shell)) out.push_back(std::move(queued));
    }
  }
  return out;
}

// Whole lists are compared, so a missing, extra or swapped button fails just as a wrong command or
// argument does.
TEST(AppBarActions, EachButtonAsksTheHostForItsCommand) {
  using core::wellbeing::WellbeingSection;
  using K = HostCommandKind;
  // The argument defaults to empty and the third field stays empty, so a command carrying an
  // unexpected value there compares unequal.
  auto cmd = [](K kind, ui_common::HostArgument argument = {}) { return HostCommand{kind, std::move(argument), {}}; };
  constexpr auto en = languages::Language::en;
  struct Case {
    const char* bar;
    AppBarModel model;
    std::vector<HostCommand> commands;
  };
  // The icon sets are dereferenced unchecked, which holds because the month and week pages have
  // one; pages without an icon set belong here only with their top bar model.
  const std::vector<Case> cases{
      {"month icons",
       *page_icon_set(PageKind::CalendarMonth, {}),
       {cmd(K::GoToPage, PageKind::Notifications), cmd(K::ToggleMonthZoomLock), cmd(K::GoToToday),
        cmd(K::OpenPdfExport), cmd(K::AddEvent)}},
      {"week icons",
       *page_icon_set(PageKind::CalendarWeek, {}),
       {cmd(K::GoToPage, PageKind::Notifications), cmd(K::GoToToday), cmd(K::OpenPdfExport), cmd(K::AddEvent)}},
      {"month top", page_app_bar_model(PageKind::CalendarMonth, en), {cmd(K::OpenCalendarDrawer)}},
      {"peer profile", page_app_bar_model(PageKind::PeerProfile, en), {cmd(K::GoBack)}},
      {"habit", page_app_bar_model(PageKind::WellbeingHabitDetail, en), {cmd(K::GoBack)}},
      {"linked devices", page_app_bar_model(PageKind::LinkedDevices, en), {cmd(K::BackToSettings)}},
      {"wellbeing",
       page_app_bar_model(PageKind::Wellbeing, en),
       {cmd(K::SelectWellbeingSection, WellbeingSection::Habits), cmd(K::SelectWellbeingSection, WellbeingSection::Journal),
        cmd(K::SelectWellbeingSection, WellbeingSection::Affirmations), cmd(K::OpenHistoryRange),
        cmd(K::WellbeingNew)}},
  };
  // A failing case does not stop the loop, and the bar's name in the message tells which one it
  // was.
  for (const Case& k : cases) EXPECT_EQ(tap_all(k.model), k.commands) << k.bar;
}

// The chooser reports a position, not a page, so the order is the contract: position 2 is the day,
// and the week has no position.
TEST(AppBarActions, TheViewChooserOffersYearMonthDayAndAgenda) {
  EXPECT_EQ(view_picker_page(0), PageKind::CalendarYear);
  EXPECT_EQ(view_picker_page(1), PageKind::CalendarMonth);
  EXPECT_EQ(view_picker_page(2), PageKind::CalendarDay);
  EXPECT_EQ(view_picker_page(3), PageKind::CalendarAgenda);
  // One past the last position and a negative one both give no page, so neither end falls back to
  // a neighbouring view.
  EXPECT_EQ(view_picker_page(4), std::nullopt);
  EXPECT_EQ(view_picker_page(-1), std::nullopt);
}

}  // namespace
}  // namespace qim_app_shared::shell::app_bar
