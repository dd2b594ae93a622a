// Taps on the wellbeing list, given as a user gives them: a press and a
// release through the controller, then the tap the release leaves. A row
// acts by its id in the section shown; a card's buttons do only their own
// action, also once the card was patched or drawn again in its row.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "local_settings/local_settings.h"
#include "pages/wellbeing/habit_cards/testing/card_fixture.h"
#include "pages/wellbeing/page_view/wellbeing_page_view.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

using namespace testing;
namespace wb = core::wellbeing;
namespace vc = qim::vantrel_controller;
namespace flex = qim::vantrel_widgets::vantrel_flex;
using qim::vantrel_widgets::vantrel_button::VantrelButton;

const auto kEn = local_settings::Language::en;

// Every action the page can take, written down as "what:argument".
struct Recorder {
  // Holds the actions of the latest click only, since Page::click empties it first.
  std::vector<std::string> calls;
  // The callbacks write into this recorder through its address, so it has to stay in place and
  // outlive the page that holds the actions.
  std::shared_ptr<WellbeingPageActions> actions() {
    auto a = std::make_shared<WellbeingPageActions>();
    a->open_checkin = [this](const std::string& h, const std::string& d) { calls.push_back("checkin:" + h + " " + d); };
    a->open_habit_manage = [this](const std::string& h) { calls.push_back("manage:" + h); };
    a->open_reflection = [this](const std::string& d) { calls.push_back("reflection:" + d); };
    // A missing text id and an empty one are both written as "affirmation:".
    a->open_affirmation = [this](const std::optional<std::string>& t) { calls.push_back("affirmation:" + t.value_or("")); };
    a->show_pending_changes = [this](const PendingChangesView& v) { calls.push_back("pending:" + v.title); };
    a->show_scheduled_selection = [this](const std::string& b) { calls.push_back("selection:" + b); };
    a->open_habit_detail = [this](const std::string& h) {
      calls.push_back("detail:" + h);
      return false;
    };
    return a;
  }
};

// A page in a window tall enough to have the rows under test mounted, with a recorder in place of
// the real actions.
struct Page {
  // Declared first and so destroyed last: the views and the controller below may hold callbacks
  // that point into it.
  Recorder recorder;
  std::unique_ptr<vc::VantrelController> c = vc::controller_new({1000, 1400, 1.0f});
  wb::WellbeingPageHandles handles;
  WellbeingPageViews views;

  // fill runs on a synced state that already has its account, and before the page is built, so the
  // first frame shows what it wrote.
  explicit Page(const std::function<void(wb::WellbeingControllerState&)>& fill) {
    auto& s = handles.state->state;
    s = synced_state();
    s.account = "owner-1";
    fill(s);
    flex::FlexLayout stretch;
    stretch.cross_alignment = flex::CrossAlignment::Stretch;
    const auto root =
        vc::controller_insert_widget(*c, std::nullopt, {0, 0, 2, 2}, {}, std::make_unique<flex::VantrelColumn>(stretch));
    views = wellbeing_page_view_build(*c, root, handles, recorder.actions());
    frame();
  }
  void frame() {
    // The second sync can use the rows and sizes that the first layout produced.
    for (int i = 0; i < 2; ++i) {
      wellbeing_page_view_sync(*c, views, handles, kEn);
      vc::controller_ensure_layout(*c);
    }
  }
  // The row widget of an item. Only mounted items have one, so the index counts from the first
  // mounted item, not from the start of the list.
  vc::WidgetId row_of(std::size_t item) const {
    const auto& list = *views.list;
    EXPECT_TRUE(list.mounted && item >= list.mounted->first && item <= list.mounted->last) << item;
    return list.mounted_rows.at(item - list.mounted->first);
  }
  // A left click at the centre of the widget: what the window does with a
  // mouse press and release.
  std::vector<std::string> click(vc::WidgetId id) {
    recorder.calls.clear();
    const auto b = vc::controller_widget_bounds(*c, id);
    EXPECT_TRUE(b);
    if (!b) return {};
    // A widget laid out without height or width cannot be hit by a person.
    EXPECT_GT(b->width, 0.0f);
    EXPECT_GT(b->height, 0.0f);
    // x and y of the bounds are the centre of the widget, in the units the pointer calls take.
    const vc::Point p{b->x, b->y};
    vc::controller_pointer_down(*c, p, false);
    // A release that the controller has handled returns true and leaves no tap. Sending the tap
    // only in the other case keeps one click from being delivered twice.
    if (!vc::controller_pointer_up(*c, p, false)) vc::controller_dispatch_tap(*c, p);
    return recorder.calls;
  }
  // Returns the first button with this label below the row. Without a match it records a failure
  // and returns 0. The search runs anew on each call, so it also finds buttons of a card that was
  // drawn again.
  vc::WidgetId button_in(vc::WidgetId row, const std::string& label) {
    std::vector<vc::WidgetId> ids;
    vc::controller_collect_subtree(*c, row, ids);
    for (auto id : ids) {
      const auto* b = vc::controller_widget_as<VantrelButton>(*c, id);
      if (b && b->label == label) return id;
    }
    ADD_FAILURE() << "no button " << label;
    return 0;
  }
};

using Calls = std::vector<std::string>;

// Numbers the habits from 1, which puts habit i at item i, right after the banner at item 0.
void habits(wb::WellbeingControllerState& s, int count) {
  for (int i = 1; i <= count; ++i) {
    add_habit(s, {.uuid = habit_id(i), .title = "Habit " + std::to_string(i)});
    add_policy(s, {.uuid = "p" + std::to_string(i), .habit_uuid = habit_id(i), .time_zone = "UTC"});
  }
}

// Starts a new journal of queued changes, dropping any earlier one. The number of entries is what
// the status row's title reports, as in "Pending changes: 2".
void queue(wb::WellbeingControllerState& s, int count) {
  s.outbox_journal.emplace();
  for (int i = 0; i < count; ++i) s.outbox_journal->pending.emplace_back().request.payload_json = "{}";
}

TEST(WellbeingRowTaps, RowsOpenTheirActionAndCardButtonsOnlyTheirOwn) {
  Page page([](auto& s) {
    habits(s, 3);
    queue(s, 2);
  });
  ASSERT_EQ(page.views.list->item_count(), 5u) << "banner, three cards, the status row";
  // One banner and three cards put the status row at item 4.
  EXPECT_EQ(page.click(page.row_of(4)), Calls{"pending:Pending changes: 2"});
  EXPECT_EQ(page.click(page.row_of(4)), Calls{"pending:Pending changes: 2"}) << "the same row again acts again";
  EXPECT_EQ(page.click(page.row_of(0)), Calls{}) << "the banner";

  const vc::WidgetId card = page.row_of(1);
  const auto& w = page.views.cards->at(card);
  // The question lies inside the card, so this click would reach an action on the row if a card
  // had one.
  EXPECT_EQ(page.click(w.question), Calls{}) << "a habit card's own face takes no action";
  EXPECT_EQ(page.click(page.button_in(card, "Answer today")), Calls{"checkin:" + habit_id(1) + " 2026-03-05"});
  EXPECT_EQ(page.click(page.button_in(card, "View Habit")), Calls{"detail:" + habit_id(1)});
  // The settings button is found by its label. Using the second card shows that a button passes
  // the id of its own habit.
  EXPECT_EQ(page.click(page.button_in(page.row_of(2), "\u2699")), Calls{"manage:" + habit_id(2)});
}

TEST(WellbeingRowTaps, JournalDaysAndAffirmationRowsOpenTheirDialogs) {
  struct Case {
    const char* what;
    std::function<void(wb::WellbeingControllerState&)> fill;
    std::size_t item;
    Calls calls;
  };
  // The order of dates sets the order of the rows: 3 March comes first and is item 1, after the
  // status row at item 0.
  const auto journal = [](wb::WellbeingControllerState& s) {
    s.section = wb::WellbeingSection::Journal;
    s.journal.loaded = true;
    s.journal.query.from_date = "2024-03-01";
    s.journal.query.to_date = "2024-03-08";
    for (const char* date : {"2024-03-03", "2024-03-01"}) {
      s.journal.reflections[date] = wb::ReflectionMarker{date, true, 1, "r"};
      s.journal.dates.push_back(date);
    }
  };
  // The rows for the scheduled selection and the automation are items 1 and 2 and the texts
  // follow, so the second text, t2, is item 4.
  const auto affirmations = [](wb::WellbeingControllerState& s) {
    s.section = wb::WellbeingSection::Affirmations;
    wb::AffirmationView view;
    view.config.texts = {{"t1", "Breathe", true}, {"t2", "Calm", false}};
    s.affirmations.view = view;
    s.affirmations.text_keys = {{"t1", 0x400000000000000Aull}, {"t2", 0x400000000000000Bull}};
  };
  const Case cases[] = {
      {"first journal day", journal, 1, {"reflection:2024-03-03"}},
      {"second journal day", journal, 2, {"reflection:2024-03-01"}},
      {"journal with queued changes: the status row",
       [&](auto& s) {
         journal(s);
         queue(s, 1);
       },
       0, {"pending:Pending changes: 1"}},
      {"scheduled selection", affirmations, 1,
       {"selection:Edit the schedule to preview a text for a chosen date and time."}},
      {"automation", affirmations, 2, {"affirmation:"}},
      {"second text", affirmations, 4, {"affirmation:t2"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // A new page for each case, so no section or queued change carries over to the next.
    Page page(k.fill);
    EXPECT_EQ(page.click(page.row_of(k.item)), k.calls);
  }
}

// Takes one card through both kinds of update. A new title patches its widgets and a new colour
// replaces them, and after either one the buttons must still act for the same habit.
TEST(WellbeingRowTaps, ButtonsStillActOnceTheCardIsPatchedOrDrawnAgain) {
  Page page([](auto& s) { habits(s, 2); });
  const vc::WidgetId card = page.row_of(1);
  auto& s = page.handles.state->state;
  add_habit(s, {.uuid = habit_id(1), .title = "Run"});
  // add_habit puts the habit into the order a second time; taking that entry out leaves two cards
  // in their old places.
  s.model.order.pop_back();
  ++s.revision;
  page.frame();
  ASSERT_EQ(page.row_of(1), card);
  // Shows that the patch path was taken; a rebuilt card would test the wrong thing here. The other
  // card did not change and is not counted.
  ASSERT_EQ(page.views.cards_patched, 1u);
  EXPECT_EQ(page.click(page.button_in(card, "View Habit")), Calls{"detail:" + habit_id(1)});

  add_habit(s, {.uuid = habit_id(1), .title = "Run", .colour = "#CC2222"});
  s.model.order.pop_back();
  ++s.revision;
  page.frame();
  ASSERT_EQ(page.row_of(1), card);
  ASSERT_EQ(page.views.cards_rebuilt, 1u);
  // A second child would mean that the old card was still in the row, with its buttons able to
  // catch the clicks that follow.
  EXPECT_EQ(vc::controller_children_of(*page.c, card).size(), 1u) << "the new card took the old one's place";
  EXPECT_EQ(page.click(page.button_in(card, "Answer today")), Calls{"checkin:" + habit_id(1) + " 2026-03-05"});
  EXPECT_EQ(page.click(page.button_in(card, "\u2699")), Calls{"manage:" + habit_id(1)});
  // The title is looked up again because the widgets of the first card are gone. Like the rest of
  // the card's face, it takes no action.
  EXPECT_EQ(page.click(page.views.cards->at(card).title), Calls{});
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing
