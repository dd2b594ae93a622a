// The shell's widgets in a controller: built once, then synchronised frame
// by frame as the host does.

#include "shell/pages/page_dispatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "app_icons/app_icons.h"
#include "local_settings/local_settings.h"
#include "shell/pages/page_area.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/mod.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_agenda/vantrel_calendar_agenda.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_day/vantrel_calendar_day.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_week/vantrel_calendar_week.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_year/vantrel_calendar_year.h"

namespace qim_app_shared::shell::pages {

using ui_common::PageKind;
using ui_common::ShellState;
using ui_common::ShellStateCell;
using ui_common::kPageKindCount;

namespace {

namespace vc = qim::vantrel_controller;
using qim::vantrel_widgets::vantrel_button::VantrelButton;

constexpr float kW = 1000, kH = 800;

// Holds one controller, the shell state, the calendar contexts and the views, plus a frame
// description that tests edit between syncs. build() has to run before show(), which dereferences
// views. A test that needs a second window replaces the controller and calls build() again; shell
// and calendar carry over from round to round. Members are destroyed in reverse order, so the
// views go before the controller they were built in.
class ShellViews : public ::testing::Test {
 protected:
  void build(bool frameless) {
    // The icons come first because the resize grip exists only if the catalog carries its icon.
    // build() can run several times in one process, so registering again has to succeed too.
    ASSERT_TRUE(qim_app_shared::app_icons::register_app_icons());
    // The frame and the build options get the same flag, so later syncs agree with the widgets
    // about the title bar.
    frame.frameless = frameless;
    views = build_page_views(*controller, {.shell = shell, .calendar = calendar, .frameless = frameless});
  }
  void show(PageKind page) {
    // The lock is held by a temporary that is gone at the end of this statement, before the sync
    // is handed the same shell.
    shell->lock()->current_page = page;
    page_dispatcher_sync(*controller, shell, *views, frame);
  }
  bool shown(WidgetId id) { return vc::controller_entry(*controller, id)->visible; }
  /// A widget's assigned rectangle in logical units from the window's top-left corner.
  Edges edges_of(WidgetId id) {
    // assigned_rect is a centre and a size in a space from -1 to 1 with y pointing up, hence the
    // flip for top and bottom. With kH = 800, an upper edge at y = 0.765 gives (1 - 0.765) * 400 =
    // 94 from the top.
    const Rect r = vc::controller_entry(*controller, id)->assigned_rect;
    return {(r.x - r.width / 2 + 1) * kW / 2, (r.x + r.width / 2 + 1) * kW / 2, (1 - (r.y + r.height / 2)) * kH / 2,
            (1 - (r.y - r.height / 2)) * kH / 2};
  }

  std::unique_ptr<vc::VantrelController> controller = vc::controller_new({kW, kH, 1});
  ShellState shell = std::make_shared<ShellStateCell>();
  std::shared_ptr<CalendarPageContexts> calendar =
      std::make_shared<CalendarPageContexts>(CalendarStore::create());
  DispatchFrame frame{.metrics = {kW, kH, 1}};
  std::unique_ptr<PageViews> views;
};

TEST_F(ShellViews, EveryPageHasItsOwnRootAndOnlyTheShownOneIsVisible) {
  build(true);
  // Equal ids collapse in the set, so its size proves that no two pages share a root.
  std::set<WidgetId> roots;
  for (int code = 0; code < kPageKindCount; ++code) {
    const WidgetId root = views->page_root(PageKind(code));
    ASSERT_NE(vc::controller_entry(*controller, root), nullptr);
    // No sync has run yet and a new root is visible; it is the first show() that hides the others.
    EXPECT_TRUE(shown(root));
    roots.insert(root);
  }
  EXPECT_EQ(roots.size(), std::size_t(kPageKindCount));
  for (PageKind page : {PageKind::Login, PageKind::CalendarWeek, PageKind::Settings, PageKind::CalendarMonth}) {
    show(page);
    for (int code = 0; code < kPageKindCount; ++code) {
      EXPECT_EQ(shown(views->page_root(PageKind(code))), code == int(page)) << code << " while showing " << int(page);
    }
  }
  // The month, day and week pages show their views.
  for (PageKind page : {PageKind::CalendarDay, PageKind::CalendarMonth, PageKind::CalendarWeek}) {
    // The views are indexed by page code and optional, so the value has to be checked before a
    // test dereferences it.
    EXPECT_TRUE(views->calendar_views[std::uint8_t(page)].has_value());
  }
}

TEST_F(ShellViews, ThePageAreaLeavesRoomForTheTitleBarAndTheBars) {
  struct Case {
    bool frameless;
    PageKind page;
    Edges expected;
  };
  // The top edge of 94 is 34 for the title bar plus 60 for the top bar; with the system frame just
  // the 60 remain. The calendar pages also give up 60 at the bottom for their bar, while Settings
  // and Login reach down to kH.
  for (const Case& k : {Case{true, PageKind::CalendarMonth, {0, kW, 94, kH - 60}},
                        Case{true, PageKind::Settings, {0, kW, 94, kH}},
                        Case{false, PageKind::CalendarDay, {0, kW, 60, kH - 60}},
                        Case{false, PageKind::Login, {0, kW, 60, kH}}}) {
    SCOPED_TRACE(int(k.page));
    // Whether the window is frameless is settled when the views are built, so each case starts
    // with a new controller.
    controller = vc::controller_new({kW, kH, 1});
    build(k.frameless);
    show(k.page);
    const Edges e = edges_of(views->page_root(k.page));
    EXPECT_NEAR(e.left, k.expected.left, 0.01);
    EXPECT_NEAR(e.right, k.expected.right, 0.01);
    EXPECT_NEAR(e.top, k.expected.top, 0.01);
    EXPECT_NEAR(e.bottom, k.expected.bottom, 0.01);
  }
}

TEST_F(ShellViews, APageAreaOfAnEmptyWindowIsFinite) {
  // Turning logical units into the -1 to 1 space divides by the window size, so a zero size must
  // not come out as infinity or NaN. The second case does the same for a zero in the third metric.
  // Both functions work on plain values, so no views are built.
  for (FrameMetrics m : {FrameMetrics{0, 0, 1}, FrameMetrics{800, 600, 0}}) {
    const Rect r = window_rect(m, page_area(m, {.frameless = true, .bottom_bar = true}));
    EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height));
  }
}

TEST_F(ShellViews, TheTitleBarShowsOnlyWithoutTheSystemFrameAndFollowsTheWindowStates) {
  for (bool frameless : {true, false}) {
    SCOPED_TRACE(frameless);
    controller = vc::controller_new({kW, kH, 1});
    build(frameless);
    // Set before show(), because the sync is what carries the window states into the buttons.
    frame.metrics.maximised = true;
    frame.metrics.pinned = true;
    show(PageKind::CalendarMonth);
    const auto& chrome = views->chrome;
    ASSERT_TRUE(chrome.resize_grip);  // the catalog carries "resize"
    for (WidgetId id : {chrome.frame_root, chrome.close_button, chrome.resize_regions[0], chrome.resize_regions[7],
                        *chrome.resize_grip}) {
      EXPECT_EQ(shown(id), frameless);
    }
    // The grip sits over the bottom-right corner region and leaves it the input.
    const auto grip = vc::controller_widget_bounds_after_layout(*controller, *chrome.resize_grip);
    const auto corner = vc::controller_widget_bounds_after_layout(*controller, chrome.resize_regions[7]);
    ASSERT_TRUE(grip && corner);
    EXPECT_NEAR(grip->x, corner->x, 1e-6f);
    EXPECT_NEAR(grip->y, corner->y, 1e-6f);
    EXPECT_NEAR(grip->width, corner->width, 1e-6f);
    EXPECT_EQ(vc::controller_entry(*controller, *chrome.resize_grip)->layout_props.hit_mode, 0);
    // The buttons follow the window even while they are hidden.
    auto* maximise = vc::controller_widget_as<VantrelButton>(*controller, chrome.maximise_button);
    // The icon shows what a click would do, so a maximised window offers "restore" and a normal
    // one "square".
    EXPECT_EQ(maximise->icon, qim::vantrel_icon::icon_catalog_find("restore"));
    EXPECT_TRUE(vc::controller_widget_as<VantrelButton>(*controller, chrome.pin_button)->toggled);
    frame.metrics.maximised = false;
    frame.metrics.pinned = false;
    show(PageKind::CalendarMonth);
    // The pointer from before the second sync is still good: the sync changes the button in place
    // and does not replace the widget.
    EXPECT_EQ(maximise->icon, qim::vantrel_icon::icon_catalog_find("square"));
    EXPECT_FALSE(vc::controller_widget_as<VantrelButton>(*controller, chrome.pin_button)->toggled);
  }
}

// A drawer at rest must not cover the close button. The point tested is (0.968, 0.9575) in the
// controller's space: 984 / 1000 * 2 - 1 across and 1 - 17 / 800 * 2 up.
TEST_F(ShellViews, TheWindowButtonsTakeTheirClicksOverEitherDrawer) {
  // The close button's centre, 16 from the right edge and 17 from the top.
  const vc::Point close{(kW - 16) / kW * 2 - 1, 1 - 17 / kH * 2};
  for (auto edge : {ui_common::DrawerEdge::Left, ui_common::DrawerEdge::Right}) {
    SCOPED_TRACE(int(edge));
    controller = vc::controller_new({kW, kH, 1});
    build(true);
    {
      // Full progress with both flags set is a drawer that has finished opening, so no animation
      // has to be stepped. The inner block ends the lock before show() locks the same state.
      auto locked = shell->lock();
      locked->drawer_panel = edge;
      locked->drawer.open_target = locked->drawer.present = true;
      locked->drawer.progress = 1.0f;
    }
    show(PageKind::CalendarMonth);
    // The hit test depends on where the widgets lie, so the layout is settled before the point is
    // looked up.
    vc::controller_ensure_layout(*controller);
    EXPECT_EQ(vc::controller_topmost_target(*controller, close), std::optional<WidgetId>(views->chrome.close_button));
  }
}

TEST_F(ShellViews, ResizeRegionsStayClearOfTheWindowButtons) {
  const auto regions = resize_region_edges(kW, kH);
  // The top strip stops 148 short of the right edge and the right strip starts at 34, below the
  // title bar. Between them just a 2 by 2 corner remains for resizing at the top right, which
  // keeps the buttons clickable.
  EXPECT_EQ(regions[0], (Edges{0, 852, 0, 6}));          // top
  EXPECT_EQ(regions[3], (Edges{kW - 6, kW, 34, kH}));     // right
  EXPECT_EQ(regions[5], (Edges{kW - 2, kW, 0, 2}));       // top-right
  EXPECT_EQ(regions[7], (Edges{kW - 18, kW, kH - 18, kH}));  // bottom-right
}

TEST_F(ShellViews, TheBarsAnchorTheHintedButtonsOnCalendarPagesOnly) {
  build(true);
  show(PageKind::CalendarMonth);
  // A lookup finds an anchor only while the bar offers that button, so a hint can be placed from
  // its result.
  EXPECT_TRUE(app_bar::app_bar_anchor_lookup(views->top_app_bar, ui_common::HostCommandKind::OpenCalendarDrawer));
  EXPECT_TRUE(app_bar::app_bar_anchor_lookup(views->bottom_app_bar, ui_common::HostCommandKind::AddEvent));
  EXPECT_TRUE(shown(views->bottom_app_bar.root));
  const Edges top = edges_of(views->top_app_bar.root);
  EXPECT_NEAR(top.top, 34, 0.01);
  EXPECT_NEAR(top.bottom, 94, 0.01);
  show(PageKind::Settings);
  // The same bars are asked again after the switch: anchors from the calendar page must not linger
  // once their buttons are gone.
  EXPECT_FALSE(app_bar::app_bar_anchor_lookup(views->top_app_bar, ui_common::HostCommandKind::OpenCalendarDrawer));
  EXPECT_FALSE(app_bar::app_bar_anchor_lookup(views->bottom_app_bar, ui_common::HostCommandKind::AddEvent));
  EXPECT_FALSE(shown(views->bottom_app_bar.root));
}

TEST_F(ShellViews, ARepeatedFrameWithNothingNewTouchesNoWidget) {
  build(true);
  for (PageKind page : {PageKind::CalendarMonth, PageKind::CalendarWeek, PageKind::CalendarDay, PageKind::Login,
                        PageKind::Wellbeing, PageKind::Settings}) {
    SCOPED_TRACE(int(page));
    show(page);
    // A refresh frame after the first sync lets the page take up whatever was pending. The flag
    // stays true at the end of a round, so from the second page on the first sync is a refresh
    // frame too.
    frame.refresh = true;
    show(page);
    // Building the scene clears the marks of what it paints, which gives the baseline for the
    // frames below.
    vc::controller_build_scene(*controller);
    std::vector<bool> clean;
    // A widget may still be marked here, so its state is recorded and only those that were clean
    // are held to staying clean.
    for (const auto& e : controller->entries) clean.push_back(!e.widget_scene_dirty && !e.needs_layout);
    // Both kinds of frame are tried, as work done only on refresh frames could dirty a widget as
    // well.
    frame.refresh = false;
    show(page);
    frame.refresh = true;
    show(page);
    for (std::size_t i = 0; i < clean.size(); ++i) {
      // The index still means the same widget because these syncs add no entries.
      const auto& e = controller->entries[i];
      if (clean[i]) {
        EXPECT_FALSE(e.widget_scene_dirty || e.needs_layout) << e.widget->type_name();
      }
    }
    // Unlike the loop above, this covers the whole controller, without regard to which widgets
    // were clean.
    EXPECT_FALSE(controller->scene_dirty);
  }
}

TEST_F(ShellViews, AStoreChangeRepaintsTheShownCalendarViewOnAFrameWithNothingElsePending) {
  // Hiding a calendar in the drawer changes only the store: no work is
  // pending, yet the view must drop the calendar's events at once.
  build(true);
  for (PageKind page : {PageKind::CalendarMonth, PageKind::CalendarDay, PageKind::CalendarAgenda}) {
    SCOPED_TRACE(int(page));
    frame.refresh = true;
    show(page);
    vc::controller_build_scene(*controller);
    const WidgetId id = *views->calendar_views[std::uint8_t(page)];
    // The view has to be clean at this point, or the check at the end would pass without the store
    // change.
    ASSERT_FALSE(vc::controller_entry(*controller, id)->widget_scene_dirty);
    // The id contains the page code, so each round hides a calendar not hidden before. Hiding the
    // same one again might not count as a change.
    calendar->store.set_calendar_visible("c" + std::to_string(int(page)),
                                         qim_app_shared::core::calendar_store::CalendarVisibility::Hidden);
    // Without a refresh frame the sync has to notice the changed store by itself.
    frame.refresh = false;
    show(page);
    EXPECT_TRUE(vc::controller_entry(*controller, id)->widget_scene_dirty);
  }
}

TEST_F(ShellViews, GoToTodayWaitsForARefreshFrameAndBringsTheDayPageToToday) {
  build(true);
  show(PageKind::CalendarDay);
  const WidgetId id = *views->calendar_views[std::uint8_t(PageKind::CalendarDay)];
  auto* day = dynamic_cast<qim::vantrel_widgets::vantrel_calendar_day::VantrelCalendarDay*>(vc::controller_widget(*controller, id));
  ASSERT_NE(day, nullptr);
  // A fixed day in the past, so that today is surely a different date.
  day->show_date(CalendarDate{std::chrono::year{2020} / 1 / 1});
  calendar->request_today(PageKind::CalendarDay);
  // A plain frame must leave both the request and the shown date alone; if it cleared the request
  // without moving the page, the tap would be lost. The refresh frame then does both at once.
  frame.refresh = false;
  show(PageKind::CalendarDay);
  EXPECT_TRUE(calendar->cells(PageKind::CalendarDay).go_to_today);
  EXPECT_EQ(day->state.date(), (CalendarDate{std::chrono::year{2020} / 1 / 1}));
  frame.refresh = true;
  show(PageKind::CalendarDay);
  EXPECT_FALSE(calendar->cells(PageKind::CalendarDay).go_to_today);
  EXPECT_EQ(day->state.date(), calendar->today());
}

// The week, agenda and year views take the request on their next paint:
// moved to another year, each shows today again after a refresh frame.
TEST_F(ShellViews, GoToTodayBringsTheWeekAgendaAndYearViewsToToday) {
  namespace vcw = qim::vantrel_widgets;
  build(true);
  const CalendarDate away{std::chrono::year{2020} / 1 / 1};
  // Dereferences the optional id, so it may be called just for pages that have a calendar view.
  const auto view = [&](PageKind page) { return vc::controller_widget(*controller, *views->calendar_views[std::uint8_t(page)]); };
  struct Case {
    PageKind page;
    std::function<void()> move_away;
    std::function<CalendarDate()> shown;
  };
  auto* week = dynamic_cast<vcw::vantrel_calendar_week::VantrelCalendarWeek*>(view(PageKind::CalendarWeek));
  auto* agenda = dynamic_cast<vcw::vantrel_calendar_agenda::VantrelCalendarAgenda*>(view(PageKind::CalendarAgenda));
  auto* year = dynamic_cast<vcw::vantrel_calendar_year::VantrelCalendarYear*>(view(PageKind::CalendarYear));
  ASSERT_TRUE(week && agenda && year);
  // The views keep their date in different places: the week in its state, the agenda in an
  // optional and the year in a plain member. The lambdas hide this, so one loop can serve all
  // three.
  const Case cases[] = {
      {PageKind::CalendarWeek, [&] { week->show_date(away); }, [&] { return week->state.date(); }},
      {PageKind::CalendarAgenda, [&] { agenda->selected_date = away; }, [&] { return CalendarDate{*agenda->selected_date}; }},
      {PageKind::CalendarYear, [&] { year->selected_date = away; }, [&] { return CalendarDate{year->selected_date}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.page));
    frame.refresh = true;
    show(c.page);
    // Painted once before the move, so the request below meets a view that has already settled.
    vc::controller_build_scene(*controller);
    c.move_away();
    calendar->request_today(c.page);
    show(c.page);
    // The sync merely passes the request on; the view moves while the scene is built, so its date
    // is read after that.
    vc::controller_build_scene(*controller);
    EXPECT_EQ(c.shown(), calendar->today());
  }
}

TEST_F(ShellViews, TheDayPageOpensOnTheMonthsSelectedDayWhenOneIsSelected) {
  build(true);
  namespace cal = qim::vantrel_widgets::vantrel_calendar;
  auto* month = dynamic_cast<cal::VantrelCalendar*>(
      vc::controller_widget(*controller, *views->calendar_views[std::uint8_t(PageKind::CalendarMonth)]));
  auto* day = dynamic_cast<qim::vantrel_widgets::vantrel_calendar_day::VantrelCalendarDay*>(
      vc::controller_widget(*controller, *views->calendar_views[std::uint8_t(PageKind::CalendarDay)]));
  ASSERT_TRUE(month && day);
  const CalendarDate before = calendar->day_date;
  // Nothing is selected in the month view yet, so the call must keep the day the day page already
  // had.
  day_page_take_month_selection(*controller, *calendar, views->calendar_views);
  EXPECT_EQ(calendar->day_date, before);
  const CalendarDate picked{std::chrono::year{2025} / 5 / 12};
  month->state.selected_date = cal::Day{picked};
  // The picked day has to arrive in two places, the shared day_date and the day view's own state.
  // The call does this directly, with no sync in between.
  day_page_take_month_selection(*controller, *calendar, views->calendar_views);
  EXPECT_EQ(calendar->day_date, picked);
  EXPECT_EQ(day->state.date(), picked);
}

TEST_F(ShellViews, TheExampleDialogIsWordedInTheLanguageTheViewsWereBuiltIn) {
  // build() passes no language, so this test registers the icons and builds the views itself.
  ASSERT_TRUE(qim_app_shared::app_icons::register_app_icons());
  for (auto [language, close] : {std::pair{local_settings::Language::en, "Close"},
                                 std::pair{local_settings::Language::de, "Schließen"}}) {
    controller = vc::controller_new({kW, kH, 1});
    // The wording is fixed when the views are built, so each language needs its own build.
    views = build_page_views(*controller, {.shell = shell, .calendar = calendar, .language = language});
    EXPECT_EQ(views->example_dialog_texts.close_label, close);
  }
  // The texts can also be had without a controller or views.
  const auto english = example_dialog_texts(local_settings::Language::en);
  EXPECT_EQ(english.label, "Test");
  EXPECT_EQ(english.title, "Example dialog");
  EXPECT_EQ(english.body, "This is a sample dialog.");
}

}  // namespace
}  // namespace qim_app_shared::shell::pages
