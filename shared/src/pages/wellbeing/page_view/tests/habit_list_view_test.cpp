// The wellbeing list on a real controller: habit cards change in place
// when only their data changed, stand in columns as wide as the page
// allows, and scrolling to the end asks the controller for the next page
// once per arrival.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "local_settings/local_settings.h"
#include "pages/wellbeing/habit_cards/testing/card_fixture.h"
#include "pages/wellbeing/page_view/wellbeing_page_view.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/scrolling.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelListView/vantrel_list_view.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "wellbeing/widgets/progress_grid/progress_grid.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

using namespace testing;
namespace wb = core::wellbeing;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace flex = vw::vantrel_flex;

const auto kEn = local_settings::Language::en;
const auto kDe = local_settings::Language::de;

// The list's insets: 16 px on either side of the cards.
constexpr float kInsets = 32.0f;

// A wellbeing page with its own controller and state. Tests change state(), raise its revision and
// call frame() to bring the widgets up to date.
struct HabitList {
  std::unique_ptr<vc::VantrelController> c;
  wb::WellbeingPageHandles handles;
  WellbeingPageViews views;

  // content_width is the room left for the cards: 968 gives a viewport 1000 px wide. Habits are
  // numbered from 1 because item 0 of the list is the banner, so habit i stands at item i.
  HabitList(float content_width, float height, int habits) : c(vc::controller_new({content_width + kInsets, height, 1.0f})) {
    auto& s = handles.state->state;
    s = synced_state();
    s.account = "owner-1";
    for (int i = 1; i <= habits; ++i) {
      add_habit(s, {.uuid = habit_id(i), .title = "Habit " + std::to_string(i)});
      add_policy(s, {.uuid = "p" + std::to_string(i), .habit_uuid = habit_id(i), .time_zone = "UTC"});
    }
    flex::FlexLayout stretch;
    stretch.cross_alignment = flex::CrossAlignment::Stretch;
    const auto root =
        vc::controller_insert_widget(*c, std::nullopt, {0, 0, 2, 2}, {}, std::make_unique<flex::VantrelColumn>(stretch));
    views = wellbeing_page_view_build(*c, root, handles, std::make_shared<WellbeingPageActions>());
  }
  wb::WellbeingControllerState& state() { return handles.state->state; }
  // Syncs and lays out twice, so the second sync can act on the sizes and mounted rows that the
  // first layout produced.
  void frame(languages::Language language = kEn) {
    for (int i = 0; i < 2; ++i) {
      wellbeing_page_view_sync(*c, views, handles, language);
      vc::controller_ensure_layout(*c);
    }
  }
  // Turns an item's index in the list into the widget of its row. Only mounted items have one, and
  // mounted_rows starts at the first of them: with items 2 to 5 mounted, item 4 is entry 2.
  vc::WidgetId row_of(std::size_t item) const {
    const auto& list = *views.list;
    EXPECT_TRUE(list.mounted && item >= list.mounted->first && item <= list.mounted->last) << item;
    return list.mounted_rows.at(item - list.mounted->first);
  }
  /// The arranged rectangle in logical px: left, top, width, height.
  std::array<float, 4> px_bounds(vc::WidgetId id) {
    // Controller units run from -1 to 1 with y pointing up, while pixels start at the top left. In
    // a viewport 1000 px wide a min_x of -0.968 is 0.032 units from the left edge, or 16 px.
    const auto r = vc::controller_widget_bounds(*c, id);
    EXPECT_TRUE(r);
    const auto& vp = vc::controller_viewport(*c);
    return {vp.units_to_px_x(r->min_x() + 1.0f), vp.units_to_px_y(1.0f - r->max_y()), vp.units_to_px_x(r->width),
            vp.units_to_px_y(r->height)};
  }
  void scroll(float px) {
    // The viewport is two units high, so 400 px in a height of 800 are 1.0 unit. Positive values
    // move towards the end of the list, negative ones towards its start.
    vc::controller_scroll_widget(*c, views.list_view, px * 2.0f / vc::controller_viewport(*c).height);
    vc::controller_ensure_layout_if_dirty(*c);
  }
};

// The habit's record written again with other fields; it keeps its place.
void rewrite_habit(wb::WellbeingControllerState& s, const HabitSpec& spec) {
  // add_habit also appends the habit to the order, which already names it. Dropping that last
  // entry keeps the habit from being listed twice. The revision is left to the caller.
  add_habit(s, spec);
  s.model.order.pop_back();
}

// The widget behind an id as its concrete type; T has to be the type it was inserted with.
template <typename T>
T& widget(HabitList& l, vc::WidgetId id) {
  auto* w = vc::controller_widget_as<T>(*l.c, id);
  EXPECT_TRUE(w);
  return *w;
}

// A snapshot of the widget ids of each card, keyed by its row. Two equal snapshots mean that no
// card was drawn anew, because a new card would bring new ids.
std::map<vc::WidgetId, std::array<vc::WidgetId, 10>> card_ids(const HabitList& l) {
  std::map<vc::WidgetId, std::array<vc::WidgetId, 10>> ids;
  for (const auto& [row, w] : *l.views.cards) {
    ids[row] = {w.root, w.header, w.title, w.body, w.texts, w.question, w.progress, w.grid, w.error, w.action};
  }
  return ids;
}

// The changes build on each other: each is applied to the state the one before it left. The answer
// given for today in the second step is what lets the first card keep its grid when the load fails
// later on.
TEST(HabitListView, ADataChangePatchesTheMountedCardsInPlace) {
  HabitList l(968, 1200, 3);
  l.frame();
  ASSERT_EQ(l.views.cards->size(), 3u);
  const auto before = card_ids(l);
  const vc::WidgetId first = l.row_of(1);
  const std::string today = "2026-03-05";

  struct Change {
    const char* what;
    std::function<void(wb::WellbeingControllerState&)> apply;
    std::function<void(HabitList&, const HabitCardWidgets&)> check;
  } changes[] = {
      {"title", [](auto& s) { rewrite_habit(s, {.uuid = habit_id(1), .title = "Run"}); },
       [](HabitList& l, const HabitCardWidgets& w) { EXPECT_EQ(widget<vw::vantrel_text::VantrelText>(l, w.title).text, "Run"); }},
      {"today answered",
       [&](auto& s) { add_cell(s, {.habit_uuid = habit_id(1), .date = today, .state = "success", .answer_kind = "boolean", .policy_uuid = "p1"}); },
       [](HabitList& l, const HabitCardWidgets& w) {
         const auto& grid = widget<vw::wellbeing::progress_grid::VantrelWellbeingProgressGrid>(l, w.grid);
         // The grid covers four weeks and ends today, so the answer just added has to show up in
         // the last day.
         ASSERT_EQ(grid.days.size(), 28u);
         EXPECT_EQ(grid.days.back().state, std::uint8_t(DayState::Success));
       }},
      {"question removed", [](auto& s) { rewrite_habit(s, {.uuid = habit_id(1), .title = "Run", .question = ""}); },
       [](HabitList& l, const HabitCardWidgets& w) {
         EXPECT_FALSE(vc::controller_entry(*l.c, w.texts)->visible);
         // The 28 days up to Thursday 5 March 2026 begin on Friday 6 February and so touch five
         // calendar weeks: 19 x 5 + 164 = 259. The text line accounts for the other 26 px of the
         // 285 that the second card keeps.
         EXPECT_FLOAT_EQ(l.px_bounds(l.row_of(1))[3], 259.0f) << "no text line: 19 x 5 weeks + 164";
         EXPECT_FLOAT_EQ(l.px_bounds(l.row_of(2))[3], 285.0f);
       }},
      {"question back", [](auto& s) { rewrite_habit(s, {.uuid = habit_id(1), .title = "Run", .question = "Ran?"}); },
       [](HabitList& l, const HabitCardWidgets& w) {
         EXPECT_TRUE(vc::controller_entry(*l.c, w.texts)->visible);
         EXPECT_EQ(widget<vw::vantrel_text::VantrelText>(l, w.question).text, "Ran?");
         EXPECT_FLOAT_EQ(l.px_bounds(l.row_of(1))[3], 285.0f);
       }},
      {"a load failed", [](auto& s) { s.last_load_failure = core::wellbeing::load_refusal("219907"); },
       [](HabitList& l, const HabitCardWidgets& w) {
         EXPECT_TRUE(vc::controller_entry(*l.c, w.grid)->visible) << "today's answer is there";
         // The second habit has no answers to show, so the failure takes the place of its grid.
         const auto& second = l.views.cards->at(l.row_of(2));
         EXPECT_FALSE(vc::controller_entry(*l.c, second.grid)->visible);
         EXPECT_TRUE(vc::controller_entry(*l.c, second.error)->visible);
       }},
      {"the load came back", [](auto& s) { s.last_load_failure.reset(); },
       [](HabitList& l, const HabitCardWidgets&) {
         const auto& second = l.views.cards->at(l.row_of(2));
         EXPECT_TRUE(vc::controller_entry(*l.c, second.grid)->visible);
         EXPECT_FALSE(vc::controller_entry(*l.c, second.error)->visible);
       }},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.what);
    change.apply(l.state());
    // The sync takes a raised revision as the sign that data changed; a frame without it could
    // leave the cards as they were.
    ++l.state().revision;
    l.frame();
    EXPECT_EQ(card_ids(l), before) << "the same widgets show the cards";
    // The row has to stay as well as the widgets in it, since the check below looks the card up by
    // the row taken before the changes.
    EXPECT_EQ(l.row_of(1), first);
    EXPECT_EQ(l.views.cards_rebuilt, 0u);
    EXPECT_GE(l.views.cards_patched, 1u);
    change.check(l, l.views.cards->at(first));
  }
}

// Separates two kinds of redraw: a colour replaces the card inside a row that stays, while a
// language replaces the rows themselves.
TEST(HabitListView, ANewColourRedrawsOnlyThatCardAndALanguageEveryRow) {
  HabitList l(968, 1200, 3);
  l.frame();
  const auto before = card_ids(l);
  const vc::WidgetId first = l.row_of(1), second = l.row_of(2);
  // Uuid and title repeat what the constructor wrote, so the colour is the only difference.
  rewrite_habit(l.state(), {.uuid = habit_id(1), .title = "Habit 1", .colour = "#CC2222"});
  ++l.state().revision;
  l.frame();
  EXPECT_EQ(l.views.cards_rebuilt, 1u);
  EXPECT_EQ(l.row_of(1), first) << "the card is drawn again in its row";
  EXPECT_NE(l.views.cards->at(first).root, before.at(first)[0]);
  EXPECT_EQ(card_ids(l).at(second), before.at(second));
  EXPECT_EQ(l.views.cards->at(first).colour, "#CC2222");

  l.frame(kDe);
  // All rows are new after a change of language. The map of cards is keyed by row, so the old keys
  // must go: three entries remain, not six.
  EXPECT_NE(l.row_of(1), first);
  EXPECT_NE(l.row_of(2), second);
  EXPECT_EQ(l.views.cards->size(), 3u) << "cards of removed rows are forgotten";
}

// The widths probe the limits of a column. With gaps of 12 px, 584 holds two cards of (584 - 12) /
// 2 = 286 and 900 holds three of (900 - 24) / 3 = 292. At 441 a second column does not fit and the
// card stops at 440; at 279 the single card is narrower than the minimum.
TEST(HabitListView, CardsStandInColumnsOf280To440Px) {
  struct Case {
    float width;  // between the list's insets
    std::size_t columns;
    float card_width;
  } cases[] = {
      {279, 1, 279}, {280, 1, 280}, {440, 1, 440}, {441, 1, 440}, {584, 2, 286}, {900, 3, 292},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.width);
    HabitList l(k.width, 1600, 4);
    l.frame();
    const float top = l.px_bounds(l.row_of(1))[1];
    std::size_t beside = 0;
    for (std::size_t item = 1; item <= 4; ++item) {
      const auto b = l.px_bounds(l.row_of(item));
      // Cards level with the first one share its line, so their number is the number of columns.
      // For a width of 900, items 1 to 3 count and item 4 stands below them.
      if (std::fabs(b[1] - top) < 0.5f) ++beside;
      EXPECT_NEAR(b[2], k.card_width, 0.5f) << item;
    }
    EXPECT_EQ(beside, k.columns);
    EXPECT_NEAR(l.px_bounds(l.row_of(0))[2], k.width, 0.5f) << "the banner spans the columns";
  }
}

// Both sections go through the same steps. asked reads the flag that a request for the next page
// raises, and forget clears it as if that request had been dealt with, so a second request would
// show.
TEST(HabitListView, TheEndOfTheListAsksForTheNextPageOnce) {
  struct Case {
    const char* what;
    wb::WellbeingSection section;
    std::function<bool(const wb::WellbeingControllerState&)> asked;
    std::function<void(wb::WellbeingControllerState&)> forget;
  } cases[] = {
      {"habits", wb::WellbeingSection::Habits, [](const auto& s) { return s.catalogue_paging; }, [](auto& s) { s.catalogue_paging = false; }},
      {"journal", wb::WellbeingSection::Journal, [](const auto& s) { return s.journal.has_more; }, [](auto& s) { s.journal.has_more = false; }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    HabitList l(440, 800, 30);
    auto& s = l.state();
    s.section = k.section;
    // A next page must exist for either section to ask for it: the catalogue is incomplete and has
    // a cursor, and the journal is loaded and has its own.
    s.model.catalogue_complete = false;
    s.model.catalogue_cursor = "page-2";
    s.journal.loaded = true;
    s.journal.query.from_date = "2026-01-01";
    s.journal.query.to_date = "2026-02-01";
    s.journal.next_cursor = "j-2";
    for (int d = 1; d <= 30; ++d) {
      // Dates are padded to two digits, so day 7 becomes 2026-01-07.
      const std::string date = "2026-01-" + std::string(d < 10 ? "0" : "") + std::to_string(d);
      s.journal.reflections[date] = wb::ReflectionMarker{date, true, 1, "r"};
      s.journal.dates.push_back(date);
    }
    l.frame();
    EXPECT_FALSE(k.asked(s)) << "nothing asked before scrolling";
    // Far more than the list is long, so the scroll stops at its end.
    l.scroll(100000);
    l.frame();
    EXPECT_TRUE(k.asked(s)) << "the end was reached";
    k.forget(s);
    l.frame();
    l.scroll(100);
    l.frame();
    EXPECT_FALSE(k.asked(s)) << "still at the end: asked once";

    // Moving away from the end makes the next arrival count as a new one.
    l.scroll(-3000);
    l.frame();
    EXPECT_FALSE(k.asked(s)) << "far from the end";
    // A habit page being loaded holds back the request in the journal too, as this step runs for
    // both sections.
    s.in_flight_load = wb::load::HabitPage{};
    l.scroll(100000);
    l.frame();
    EXPECT_FALSE(k.asked(s)) << "a habit page is on its way";
    s.in_flight_load.reset();
    // The list already stands at the end, so it has to leave and come back before it asks again.
    l.scroll(-3000);
    l.frame();
    l.scroll(100000);
    l.frame();
    EXPECT_TRUE(k.asked(s)) << "reached again";
  }
}

// A pull lasts until no reload is wanted and any habit in detail_target has either loaded or
// failed with an error text. Each case starts a new pull and changes the state to one such
// combination.
TEST(HabitListView, APullEndsOnceTheReloadAndTheAwaitedHabitAreIn) {
  struct Case {
    const char* what;
    std::function<void(wb::WellbeingControllerState&)> apply;
    bool ended;
  } cases[] = {
      {"reload wanted", [](auto&) {}, false},
      {"reload done", [](auto& s) { s.refresh_wanted = false; }, true},
      {"a habit awaited", [](auto& s) { s.refresh_wanted = false; s.detail_target = habit_id(1); }, false},
      {"the habit loaded",
       [](auto& s) {
         s.refresh_wanted = false;
         s.detail_target = habit_id(1);
         s.detail_loaded = true;
       },
       true},
      {"its load failed",
       [](auto& s) {
         s.refresh_wanted = false;
         s.detail_target = habit_id(1);
         s.error_text = "219907";
       },
       true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    HabitList l(440, 800, 3);
    l.frame();
    auto& view = *vc::controller_widget_as<qim::vantrel_widgets::vantrel_list_view::VantrelListView>(*l.c, l.views.list_view);
    qim::vantrel_widgets::Instant now{};
    // The view reads its time from here, which keeps the gesture independent of the real clock.
    view.clock = [&] { return now; };
    // The scroll has to lie between begin and end to count as a drag: 200 px past the start of the
    // list, then the release.
    view.scroll_gesture_begin();
    l.scroll(-200);
    view.scroll_gesture_end(false, now);
    ASSERT_TRUE(*l.views.refresh_done) << "the pull reached the page";
    EXPECT_TRUE(l.state().refresh_wanted) << "and asked for a reload";
    // Keeps its own hold on the flag, because the sync empties the page's slot when the pull ends
    // and the flag is still read after that.
    const auto done = *l.views.refresh_done;
    k.apply(l.state());
    l.frame();
    EXPECT_EQ(done->load(), k.ended);
    EXPECT_EQ(bool(*l.views.refresh_done), !k.ended);
  }
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing
