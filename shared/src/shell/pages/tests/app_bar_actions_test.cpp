#include <gtest/gtest.h>

#include "shell/pages/app_bar/app_bar.h"

namespace qim_app_shared::shell::app_bar {
namespace {

using ui_common::HostCommand;
using ui_common::HostCommandKind;

TEST(AppBarActions, EachActionCodeAsksTheHostForItsCommand) {
  using C = AppBarCode;
  using core::wellbeing::WellbeingSection;
  using core::wellbeing::WellbeingView;
  struct Case {
    AppBarCode code;
    ui_common::HostArgument argument;
    HostCommand command;
  };
  const std::vector<Case> cases{
      {C::GoToToday, {}, {HostCommandKind::GoToToday, {}, {}}},
      {C::OpenCalendars, {}, {HostCommandKind::OpenCalendarDrawer, {}, {}}},
      {C::ToggleZoomLock, {}, {HostCommandKind::ToggleMonthZoomLock, {}, {}}},
      {C::AddEvent, {}, {HostCommandKind::AddEvent, {}, {}}},
      {C::ExportPdf, {}, {HostCommandKind::OpenPdfExport, {}, {}}},
      {C::Back, {}, {HostCommandKind::GoBack, {}, {}}},
      {C::BackToSettings, {}, {HostCommandKind::BackToSettings, {}, {}}},
      {C::Notifications, {}, {HostCommandKind::GoToPage, PageKind::Notifications, {}}},
      {C::SelectSection, WellbeingSection::Affirmations,
       {HostCommandKind::SelectWellbeingSection, WellbeingSection::Affirmations, {}}},
      {C::NewHabit, {}, {HostCommandKind::WellbeingAdd, {}, {}}},
      {C::SetWellbeingView, WellbeingView::Week, {HostCommandKind::SetWellbeingView, WellbeingView::Week, {}}},
      {C::ReloadCalendars, {}, {HostCommandKind::ReloadCalendarList, {}, {}}},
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
