// The calendar drawer in a real controller: its rows' sizes and controls,
// the windowing of its list, and what a changed model or window does to the
// mounted rows.

#include <gtest/gtest.h>

#include "shell/drawers/calendar_drawer_sync.h"
#include "shell/drawers/drawer_row_window.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_controller/viewport.h"
#include "languages/translate.h"
#include "texts/text_ids.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_overlay/dropdown/vantrel_dropdown.h"
#include "vantrel_widgets/vantrelCheckbox/vantrel_checkbox.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"
#include "vantrel_widgets/vantrelViewport/mounted_viewport_spacer.h"

namespace qim_app_shared::shell::drawers {
namespace {

namespace ctl = qim::vantrel_controller;
using Kind = CalendarDrawerRowKind;

CalendarDrawerRow message(std::string title, std::string subtitle = "") {
  return {.title = std::move(title), .subtitle = std::move(subtitle), .kind = Kind::Message};
}

// The id is the same for each item, and the toggle test expects it back. The colour goes on the
// row and not on the calendar inside it, so the swatch tests exercise the row's colour.
CalendarDrawerRow calendar_item(std::string role, bool own, bool is_default, std::string colour = "#00FF00") {
  Calendar calendar;
  calendar.id = "c1";
  calendar.role = std::move(role);
  return {.title = "Cal", .colour = std::move(colour), .calendar = std::move(calendar), .in_own_section = own,
          .is_default = is_default, .kind = Kind::Calendar};
}

TEST(CalendarDrawerRows, RowSizes) {
  // The cases fit a width 32 px less than the one given, held between 0 and 248: 200 gives 168,
  // 300 would give 268 and is cut to 248, and 20 would fall below zero and gives 0.
  struct Case {
    float width, want;
  } widths[] = {{600, 248}, {300, 248}, {200, 168}, {20, 0}};
  for (const auto& c : widths) EXPECT_FLOAT_EQ(calendar_drawer_row_width(c.width, 0, 0), c.want) << c.width;
  // A subtitle of spaces counts as none, so the row keeps the one-line height of 48 instead of 92.
  EXPECT_EQ(calendar_drawer_row_height(message("x", "   ")), 48.0f);
  EXPECT_EQ(calendar_drawer_row_height(message("x", "why")), 92.0f);
  EXPECT_EQ(calendar_drawer_row_height({.kind = Kind::OtherCalendarsHeader}), 56.0f);
  EXPECT_EQ(calendar_drawer_row_height(calendar_item("", true, false)), 44.0f);
}

TEST(CalendarDrawerRows, MoreMenuOptions) {
  // The role is matched without regard to case, so "ADMIN" gets the menu on a shared calendar
  // while "writer" gets no options. An own calendar needs no role; it has one option more when it
  // is not yet the default.
  struct Case {
    CalendarDrawerRow row;
    std::size_t options;
  } cases[] = {{calendar_item("ADMIN", false, false), 4}, {calendar_item("writer", false, false), 0},
               {calendar_item("", true, true), 4},        {calendar_item("", true, false), 5}};
  for (const auto& c : cases) EXPECT_EQ(calendar_more_options(c.row, languages::Language::en).size(), c.options);
  // The extra fifth option comes last, and is absent for the calendar that is already the default.
  EXPECT_EQ(calendar_more_options(calendar_item("", true, false), languages::Language::en).back().first, "make_primary");
}

TEST(CalendarDrawerRows, SwatchColours) {
  // A colour word is not read as a colour. The fallback depends on the row's kind: white for a
  // calendar, a muted blue for an external one.
  EXPECT_EQ(calendar_swatch_colour(calendar_item("", true, false, "red")), (std::array<float, 4>{1, 1, 1, 1}));
  EXPECT_EQ(calendar_swatch_colour({.colour = "zz", .kind = Kind::ExternalCalendar}),
            (std::array<float, 4>{0.42f, 0.55f, 0.72f, 1}));
  const auto green = calendar_swatch_colour(calendar_item("", true, false, "#00FF00"));
  EXPECT_EQ(green, (std::array<float, 4>{0, 1, 0, 1}));
}

class CalendarDrawerSyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list = ctl::controller_insert_widget(*c, std::nullopt, {0, 0, 1, 2}, {},
                                         std::make_unique<qim::vantrel_widgets::vantrel_list_view::VantrelListView>());
  }
  // Empty until the first sync has made a window.
  std::vector<WidgetId> rows() { return state.window ? state.window->mounted_items : std::vector<WidgetId>{}; }
  // The context is read as it stands at the call, so a test sets its actions or language before
  // syncing. The state carries over from one sync to the next.
  void sync(const std::vector<CalendarDrawerRow>& model) { sync_calendar_drawer(*c, model, ctx, state, list, {}); }

  std::unique_ptr<ctl::VantrelController> c = ctl::controller_new({.width = 800, .height = 600, .scale = 1});
  WidgetId list = 0;
  DrawerState state;
  CalendarEntryContext ctx;
};

TEST_F(CalendarDrawerSyncTest, SwatchTogglesVisibilityThroughTheShell) {
  std::vector<std::pair<std::string, bool>> toggled;
  // The list is captured by reference, so the row's callback may run only while this test's body
  // does.
  ctx.actions.set_calendar_visible = [&](const std::string& id, bool v) { toggled.emplace_back(id, v); };
  sync({calendar_item("", true, true)});
  const WidgetId row = rows().at(0);
  // The swatch is the first child of a calendar row.
  const WidgetId swatch = ctl::controller_children_of(*c, row).at(0);
  auto* box = ctl::controller_widget_as<qim::vantrel_widgets::vantrel_checkbox::VantrelCheckbox>(*c, swatch);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->checked);  // no store: visible
  // Calls the callback directly with the new state, which must arrive at the action together with
  // the calendar's id.
  box->on_change(false);
  EXPECT_EQ(toggled, (std::vector<std::pair<std::string, bool>>{{"c1", false}}));
}

TEST_F(CalendarDrawerSyncTest, ChangedRowCountRemountsAndAResizeKeepsTheRows) {
  const std::vector<CalendarDrawerRow> three{message("Sign in"), {.title = "Other", .kind = Kind::OtherCalendarsHeader},
                                             message("failed", "why")};
  sync(three);
  const auto first = rows();
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(state.item_count, 3u);
  EXPECT_EQ(ctl::controller_children_of(*c, list), first);  // all mounted: no spacers

  // Only the window's size changes here; the model stays equal, so the same row ids must remain.
  ctl::controller_set_viewport(*c, {.width = 700, .height = 500, .scale = 1});
  sync(three);
  EXPECT_EQ(rows(), first);

  auto four = three;
  // The first three rows are unchanged, yet one more row replaces them all.
  four.push_back(message("more"));
  sync(four);
  ASSERT_EQ(rows().size(), 4u);
  // Two checks are needed: no old id is among the new rows, and the old rows are gone from the
  // controller rather than left behind.
  for (WidgetId id : rows()) EXPECT_EQ(std::count(first.begin(), first.end(), id), 0);
  for (WidgetId id : first) EXPECT_EQ(ctl::controller_entry(*c, id), nullptr);
}

TEST_F(CalendarDrawerSyncTest, HeaderAndMessageTextsTakeTheRowsFreeWidth) {
  sync({{.title = "Your calendars", .in_own_section = true, .kind = Kind::SectionHeader},
        {.title = "Other calendars", .kind = Kind::OtherCalendarsHeader}, message("Signed out")});
  // Brings the layout up to date first, since the bounds read below come from it.
  ctl::controller_ensure_layout(*c);
  for (WidgetId row : rows()) {
    // In headers and messages the first child is the text, unlike a calendar row, which starts
    // with its swatch.
    const auto text = ctl::controller_widget_bounds(*c, ctl::controller_children_of(*c, row).at(0));
    const auto whole = ctl::controller_widget_bounds(*c, row);
    ASSERT_TRUE(text && whole);
    // Wider than the two 30 px buttons a header may hold beside it.
    EXPECT_GT(text->width, whole->width / 2) << "row " << row;
  }
}

// Labels do not fit the drawer: each icon-only control names its action
// in its hover hint, in the user's language.
TEST_F(CalendarDrawerSyncTest, EveryIconButtonNamesItsActionInItsHint) {
  // Set before the sync, because the hints are made with the rows.
  ctx.language = languages::Language::de;
  sync({{.title = "Eigene", .in_own_section = true, .kind = Kind::SectionHeader}, calendar_item("admin", true, false),
        {.title = "Weitere", .kind = Kind::OtherCalendarsHeader},
        {.title = "Google", .external_id = "g1", .source = "google", .writable = true, .kind = Kind::ExternalCalendar}});
  namespace vw = qim::vantrel_widgets;
  std::vector<std::string> hints;
  for (WidgetId row : rows()) {
    for (WidgetId child : ctl::controller_children_of(*c, row)) {
      const auto* button = ctl::controller_widget_as<vw::vantrel_button::VantrelButton>(*c, child);
      const auto* menu = ctl::controller_widget_as<vw::vantrel_dropdown::VantrelDropdown>(*c, child);
      // The casts give null for other types, so the swatch's checkbox and the texts drop out, as
      // do buttons that show a label.
      if ((button && button->icon_only) || (menu && menu->icon_mode)) {
        hints.emplace_back(ctl::controller_widget(*c, child)->hover_hint());
      }
    }
  }
  // The expected hints come from the same translations, so rewording one does not break the test.
  const auto de = [](languages::TextId id) { return std::string(languages::translate(languages::Language::de, id)); };
  // The order is by row, then by child: the own section's header gives import and new, the
  // calendar its menu, the other header its add button, and the writable external calendar its
  // add-event button.
  EXPECT_EQ(hints, (std::vector<std::string>{de(texts::calendar_import::import_calendar),
                                             de(texts::calendar_form::new_calendar), de(texts::wellbeing::more_options),
                                             de(texts::calendar_list::add_other_calendar), de(texts::event::add_event)}));
}

TEST_F(CalendarDrawerSyncTest, ScrollingMovesTheWindowAndSpacers) {
  std::vector<CalendarDrawerRow> many;
  for (int i = 0; i < 40; ++i) many.push_back(message("row " + std::to_string(i)));
  sync(many);
  ASSERT_EQ(rows().size(), 18u);  // before the list has reported its visible range
  const auto before = rows();

  // Sets by hand the visible range the list would report. The window moves only with the next
  // sync.
  state.window->cells.range->set(qim::vantrel_widgets::vantrel_list_view::VisibleRange{10, 20, 11, 40});
  sync(many);
  ASSERT_TRUE(state.window->mounted.has_value());
  const auto mounted = *state.window->mounted;
  // The mounted rows must cover the visible ones and may reach past them on either side.
  EXPECT_LE(mounted.first, 10u);
  EXPECT_GE(mounted.last, 20u);
  // Shows that the window really moved; one that still began at row 0 would meet the two checks
  // above as well.
  EXPECT_GT(mounted.first, 0u);
  // Rows that stayed in range kept their widgets.
  for (std::uint64_t i = mounted.first; i < 18; ++i) EXPECT_EQ(rows()[i - mounted.first], before[i]);
  // The leading spacer stands for the rows above, 48 px each, no gap.
  ASSERT_TRUE(state.window->leading_spacer.has_value());
  const auto* spacer = ctl::controller_entry(*c, *state.window->leading_spacer);
  // With a start of 6 the spacer would be 288 px high, turned into units; the small tolerance
  // takes up float rounding.
  EXPECT_NEAR(spacer->assigned_rect.height, c->viewport.px_to_units_y(48.0f * float(mounted.first)), 1e-5f);
  // The spacers are children of the list but not among the mounted rows, so they are looked for
  // here, one at each end.
  const auto children = ctl::controller_children_of(*c, list);
  EXPECT_EQ(children.front(), *state.window->leading_spacer);
  ASSERT_TRUE(state.window->trailing_spacer.has_value());
  EXPECT_EQ(children.back(), *state.window->trailing_spacer);
}

}  // namespace
}  // namespace qim_app_shared::shell::drawers
