#include <gtest/gtest.h>

#include "shell/pages/app_bar/app_bar.h"

namespace qim_app_shared::shell::app_bar {
namespace {

using ui_common::HostCommand;
using ui_common::HostCommandKind;

TEST(AppBarActions, EachActionCodeAsksTheHostForItsCommand) {
  struct Case {
    std::uint8_t code, argument;
    HostCommand command;
  };
  const std::vector<Case> cases{
      {0, 0, {HostCommandKind::GoToToday, 0, {}}},
      {1, 0, {HostCommandKind::OpenCalendarDrawer, 0, {}}},
      {2, 0, {HostCommandKind::ToggleMonthZoomLock, 0, {}}},
      {3, 0, {HostCommandKind::AddEvent, 0, {}}},
      {4, 0, {HostCommandKind::OpenPdfExport, 0, {}}},
      {5, 0, {HostCommandKind::GoBack, 0, {}}},
      {6, 0, {HostCommandKind::BackToSettings, 0, {}}},
      {7, 0, {HostCommandKind::GoToPage, std::uint8_t(PageKind::Notifications), {}}},
      {11, 2, {HostCommandKind::SelectWellbeingSection, 2, {}}},
      {12, 0, {HostCommandKind::WellbeingAdd, 0, {}}},
      {13, 1, {HostCommandKind::SetWellbeingView, 1, {}}},
      {14, 0, {HostCommandKind::ReloadCalendarList, 0, {}}},
      {200, 0, {HostCommandKind::ReloadCalendarList, 0, {}}},
  };
  for (const Case& k : cases) {
    auto shell = std::make_shared<ui_common::ShellStateCell>();
    app_bar_action_on_click(shell, k.code, k.argument, true);
    const auto queued = ui_common::host_command_take_all(*shell);
    ASSERT_EQ(queued.size(), 1u) << int(k.code);
    EXPECT_EQ(queued.front(), k.command) << int(k.code);
  }
}

TEST(AppBarActions, TheViewChooserOffersYearMonthDayAndAgenda) {
  EXPECT_EQ(view_picker_page(0), PageKind::CalendarYear);
  EXPECT_EQ(view_picker_page(1), PageKind::CalendarMonth);
  EXPECT_EQ(view_picker_page(2), PageKind::CalendarDay);
  EXPECT_EQ(view_picker_page(3), PageKind::CalendarAgenda);
  EXPECT_EQ(view_picker_page(4), std::nullopt);
  EXPECT_EQ(view_picker_page(-1), std::nullopt);
}

}  // namespace
}  // namespace qim_app_shared::shell::app_bar
