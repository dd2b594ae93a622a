// The wellbeing list and a habit's month drawn through the renderer under
// the test display: the banner, a habit card's colour header and its grid
// colours at sampled pixels; screenshots are kept under the build folder.

#include <gtest/gtest.h>

#include <cstdlib>

#include "local_settings/local_settings.h"
#include "pages/wellbeing/habit_cards/testing/card_fixture.h"
#include "pages/wellbeing/habit_detail/habit_detail_step.h"
#include "pages/wellbeing/page_view/habit_detail_view.h"
#include "pages/wellbeing/page_view/wellbeing_page_view.h"
#include "testing/page_screenshot/page_screenshot.h"
#include "wellbeing/colours/wellbeing_colours.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "wellbeing/widgets/month_scroller/month_scroller.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

using namespace testing;
namespace vc = qim::vantrel_controller;
namespace flex = qim::vantrel_widgets::vantrel_flex;

const auto kEn = local_settings::Language::en;

// Fills the state behind the returned handles with one habit, one policy and five answered days, 1
// to 5 March 2026. Both tests draw from it, so a changed colour or date here must be changed in
// their expectations too.
core::wellbeing::WellbeingPageHandles demo_page() {
  core::wellbeing::WellbeingPageHandles handles;
  auto& s = handles.state->state;
  s = synced_state();
  s.account = "owner-1";
  // The pixel checks look for these colours: #CC2222 is the 204, 34, 34 expected in the card's
  // header, and #22AA44 is the colour of a successful day.
  add_habit(s, {.uuid = habit_id(1), .title = "Walk", .colour = "#CC2222", .colour2 = "#22AA44", .colour3 = "#DDDDDD"});
  add_policy(s, {.uuid = "p1", .habit_uuid = habit_id(1), .time_zone = "UTC"});
  for (int d = 1; d <= 5; ++d) {
    // Odd days succeed and even days fail: 1, 3 and 5 against 2 and 4. The date is made by
    // appending the digit after a written zero, so it holds only for days below 10.
    add_cell(s, {.habit_uuid = habit_id(1), .date = "2026-03-0" + std::to_string(d), .state = d % 2 ? "success" : "failed",
                 .answer_kind = "boolean", .policy_uuid = "p1"});
  }
  s.model.coverage.ranges[habit_id(1)] = {{"2026-01-01", "2026-03-06"}};
  return handles;
}

vc::WidgetId page_root(vc::VantrelController& c) {
  flex::FlexLayout stretch;
  stretch.cross_alignment = flex::CrossAlignment::Stretch;
  return vc::controller_insert_widget(c, std::nullopt, {0, 0, 2, 2}, {}, std::make_unique<flex::VantrelColumn>(stretch));
}

// Compares channel by channel, with the tolerance included: at 12, a red of 216 still counts as
// near 204, and 217 does not.
bool near(std::array<int, 3> got, std::array<int, 3> want, int tolerance) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(got[i] - want[i]) > tolerance) return false;
  }
  return true;
}

/// Whether some pixel of the rows [top, bottom) is near `want`.
bool shows(const tavik::testing::PageScreenshot& shot, std::uint32_t top, std::uint32_t bottom,
           std::array<int, 3> want) {
  // The range is cut at the picture's height, so a `bottom` past the last row is allowed; an empty
  // range finds nothing.
  for (std::uint32_t y = top; y < bottom && y < shot.h; ++y) {
    for (std::uint32_t x = 0; x < shot.w; ++x) {
      if (near(shot.rgb(x, y), want, 12)) return true;
    }
  }
  return false;
}

TEST(WellbeingPageScreenshot, TheHabitListShowsTheBannerAndTheHabitsColours) {
  tavik::testing::PageScreenshot shot(600, 700);
  // An assertion that ends the test, since the controller is dereferenced right after it.
  ASSERT_TRUE(shot.context) << shot.context.error().message;
  auto& c = *shot.controller;
  auto handles = demo_page();
  auto views = wellbeing_page_view_build(c, page_root(c), handles, std::make_shared<WellbeingPageActions>());
  // One pass is not enough: the list is built with no rows and gets its count in the first sync,
  // while a sync can only work on cards that an earlier frame has mounted.
  for (int i = 0; i < 3; ++i) {
    wellbeing_page_view_sync(c, views, handles, kEn);
    shot.frame();
  }
  ASSERT_FALSE(shot.health->lost_reason());
  ASSERT_TRUE(shot.save("wellbeing_habits", TAVIK_BINARY_DIR));
  EXPECT_TRUE(shows(shot, 90, 150, {204, 34, 34})) << "the habit's header below the banner";
  EXPECT_TRUE(shows(shot, 150, 400, {0x22, 0xAA, 0x44})) << "a successful day on the card's grid";
  EXPECT_TRUE(shows(shot, 16, 90, {255, 255, 255})) << "the banner's title and picture";

  using core::wellbeing::WellbeingSection;
  for (WellbeingSection section : {WellbeingSection::Journal, WellbeingSection::Affirmations}) {
    handles.state->state.section = section;
    // The section is written straight into the state, so the revision is raised by hand along with
    // it.
    ++handles.state->state.revision;
    for (int i = 0; i < 3; ++i) {
      wellbeing_page_view_sync(c, views, handles, kEn);
      shot.frame();
    }
    ASSERT_TRUE(shot.save(section == WellbeingSection::Journal ? "wellbeing_journal" : "wellbeing_affirmations", TAVIK_BINARY_DIR));
    EXPECT_GT(shot.dark_pixels(0, 200, 140), 100u) << int(section);
  }
}

TEST(WellbeingPageScreenshot, TheMonthGridShowsTheHabitsDays) {
  tavik::testing::PageScreenshot shot(600, 600);
  ASSERT_TRUE(shot.context) << shot.context.error().message;
  auto& c = *shot.controller;
  auto handles = demo_page();
  // Set before the page's scope is filled in below, which copies this value; changed later, the
  // scope and the state would disagree.
  handles.state->state.sign_in_generation = 0;
  auto page = std::make_shared<HabitDetailPage>();
  // A page whose month is loaded; with no session it starts no load.
  auto state = std::make_shared<HabitDetailState>();
  const auto root = page_root(c);
  {
    auto& s = handles.state->state;
    // Taken from the same state the page is shown with, so that the loaded month belongs to the
    // current account and generations.
    state->scope = {s.account, s.model.generation, s.sign_in_generation};
    state->habit_uuid = habit_id(1);
    state->title = "Walk";
    state->today = "2026-03-05";
    state->start_date = "2020-01-01";
    // The end is the day after the last one shown: 6 March follows today, the 5th, just as January
    // is expected to end at 2026-02-01 further down.
    state->window_from = "2026-03-01";
    state->window_to = "2026-03-06";
    state->palette = qim::vantrel_theme::wellbeing::wellbeing_activity_colour("#22AA44", "#DDDDDD");
    core::wellbeing::HabitDetailData data;
    // The state's cells are keyed by a pair whose second part is used here as the key; dropping
    // the first part loses nothing while the demo has a single habit.
    for (const auto& [key, cell] : s.model.cells.get()) data.cells[key.second] = cell;
    state->detail = data;
  }
  page->state = state;
  auto actions = std::make_shared<WellbeingPageActions>();
  std::string asked;
  std::function<void(std::int32_t, std::uint32_t, std::uint32_t)> picked;
  // Stands in for the date dialog: it notes what was asked and keeps the completion, so the test
  // can answer when it likes. It writes to locals by reference, so it must not be called after the
  // test body ends.
  actions->pick_date = [&](const std::string& title, std::int32_t y, std::uint32_t m, std::uint32_t d, auto done) {
    asked = title + " " + std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d);
    picked = std::move(done);
  };
  for (int i = 0; i < 3; ++i) {
    show_habit_detail_page(page, c, root, 600, handles, actions, kEn);
    shot.frame();
  }
  ASSERT_FALSE(shot.health->lost_reason());
  ASSERT_TRUE(shot.save("wellbeing_habit_month", TAVIK_BINARY_DIR));
  EXPECT_TRUE(shows(shot, 0, 600, {0x22, 0xAA, 0x44})) << "the successful days";
  EXPECT_GT(shot.dark_pixels(0, 80, 120), 50u) << "the month's title";

  // The month title asks for a date, titled by the habit, at the shown month;
  // the picked date's month is shown next.
  auto* scroller = qim::vantrel_controller::controller_widget_as<
      qim::vantrel_widgets::wellbeing::month_scroller::VantrelWellbeingMonthScroller>(c, *state->scroller_id);
  ASSERT_TRUE(scroller && scroller->on_title);
  scroller->on_title();
  // The numbers are not padded, so March is 3 here, unlike the 2026-03-01 form the state uses.
  EXPECT_EQ(asked, "Walk 2026-3-1");
  ASSERT_TRUE(picked);
  // The 15th only chooses the month: the window becomes the whole of January. No frame is drawn in
  // between, so the completion itself must move the window.
  picked(2026, 1, 15);
  EXPECT_EQ(state->window_from, "2026-01-01");
  EXPECT_EQ(state->window_to, "2026-02-01");
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing
