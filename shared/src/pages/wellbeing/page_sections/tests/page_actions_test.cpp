/*
 * Checks how choosing a row of the wellbeing list becomes an action, and how that action reaches
 * the page's callbacks. The first tests fill a page state and compare the action value a row id
 * gives, with no callback involved. Later ones put the state into page handles and pass callbacks
 * that write into a Calls record, which is compared afterwards. The last two check changes to the
 * state itself: a habit's year view and the section shown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "local_settings/local_settings.h"
#include "pages/wellbeing/habit_cards/testing/card_fixture.h"
#include "pages/wellbeing/page_sections/page_actions.h"
#include "pages/wellbeing/page_sections/row_ids.h"
#include "pages/wellbeing/page_sections/section_choice.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

using namespace testing;
namespace wb = core::wellbeing;

const auto kEn = local_settings::Language::en;

// Payload of a queued change that carries a whole habit with its policy. Of its fields, only the
// title "Morning run" appears in the expected texts below.
const std::string kCreateBody =
    R"({"habit":{"uuid":"h","title":"Morning run","question":"","description":"","colour":"#EAF2FE","icon":"",)"
    R"("categories":[],"tags":[],"order":3,"time_of_day":"anytime","start_date":"2026-03-05",)"
    R"("version":0,"created_at_ms":0,"updated_at_ms":0,"deleted":false},)"
    R"("policy":{"uuid":"p","habit_uuid":"h","effective_from":"2026-03-05","time_zone":"UTC","state":"active",)"
    R"("answer":{"kind":"boolean","unit":"","currency":"","minimum":"","maximum":"","step":"","labels":[]},)"
    R"("schedule":{"mode":"fixed","frequency":"daily","interval":0,"weekdays":[],"month_days":[],)"
    R"("ordinal_weekdays":[],"year_month":0,"year_day":0,"period":"","metric":"","week_start":1},)"
    R"("goal":{"comparator":"boolean","value":"","maximum":"","expected":true},)"
    R"("checklist":[],"reminders":[],"end":{"kind":"none","date":"","value":""},"version":0}})";

// Sets the three fields the pending list is checked on: the payload gives an entry's heading, the
// state its label, and the response code the number in brackets after "Needs review".
wb::PendingMutation entry(const std::string& payload, wb::PendingState state = wb::PendingState::Ready,
                          const std::string& code = "") {
  wb::PendingMutation m;
  m.request.payload_json = payload;
  m.state = state;
  m.response_code = code;
  return m;
}

// The title counts the whole queue while the body stops at 100 entries, so 150 queued changes read
// "Pending changes: 150" above 100 blocks.
TEST(WellbeingActions, PendingChangesListsTheFirstHundredAndCountsAll) {
  auto s = synced_state();
  s.outbox_journal.emplace();
  for (int i = 0; i < 150; ++i) s.outbox_journal->pending.push_back(entry("{}"));
  // The action needs a name here because std::get below returns a reference into it.
  const auto action = wellbeing_row_action(s, kStatusRowId, kEn);
  const auto& view = std::get<PendingChangesView>(action);
  EXPECT_EQ(view.title, "Pending changes: 150");
  // A blank line parts the entries, so 99 separators mean 100 blocks. The count starts at 1 for
  // the block before the first separator, and moving on two characters keeps the same separator
  // from being found again.
  std::size_t blocks = 1, at = 0;
  while ((at = view.body.find("\n\n", at)) != std::string::npos) ++blocks, at += 2;
  EXPECT_EQ(blocks, 100u);
  EXPECT_FALSE(view.block);
}

TEST(WellbeingActions, PendingChangesLabelsEachEntry) {
  auto s = synced_state();
  s.outbox_journal.emplace();
  // Three readings are covered: a title with the plain label, a title with the review label and
  // its code, and a payload without a habit, whose heading falls back to "Pending changes" and so
  // equals its label.
  s.outbox_journal->pending = {entry(kCreateBody), entry(kCreateBody, wb::PendingState::Review, "219907"),
                               entry(R"({"date":"2026-03-05"})")};
  const auto view = pending_changes_view(s, kEn);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->body,
            "Morning run\nPending changes\n\nMorning run\nNeeds review (219907)\n\nPending changes\nPending changes");

  // A write block goes ahead of the queued entries: its code forms the first block of the body,
  // and the block itself is handed on in the view.
  s.write_block = wb::WriteBlock{"219903", "op-1"};
  const auto blocked = pending_changes_view(s, kEn);
  EXPECT_EQ(blocked->block, s.write_block);
  EXPECT_EQ(blocked->body.substr(0, blocked->body.find("\n\n")), "Needs review (219903)");
}

// The section shown decides what an id means: the id of 1 March opens a reflection in the journal
// but gives an empty action under Habits. Ids with no data behind them, such as 2 March or the
// text key ending in B, give an empty action too.
TEST(WellbeingActions, RowsActByTheSectionShown) {
  auto s = synced_state();
  s.journal.reflections["2024-03-01"] = {"2024-03-01", true, 1, ""};
  s.affirmations.text_keys = {{"t1", 0x400000000000000Aull}};
  // The preview text joins the selection's date and its text with a blank line between them, as
  // the kSelectionRowId case expects.
  s.affirmations.selection = wb::AffirmationSelection{"t1", "Breathe", "2026-03-05", "r", 0, 1};
  struct Case {
    wb::WellbeingSection section;
    std::int64_t row_id;
    WellbeingAction action;
  } cases[] = {
      {wb::WellbeingSection::Habits, kStatusRowId, {}},  // nothing queued
      {wb::WellbeingSection::Habits, 1, {}},
      {wb::WellbeingSection::Habits, kHabitsHeaderRowId, {}},
      {wb::WellbeingSection::Journal, journal_row_id("2024-03-01"), OpenReflection{"2024-03-01"}},
      {wb::WellbeingSection::Journal, journal_row_id("2024-03-02"), {}},  // no entry that day
      {wb::WellbeingSection::Journal, 5, {}},
      {wb::WellbeingSection::Habits, journal_row_id("2024-03-01"), {}},
      {wb::WellbeingSection::Affirmations, kAutomationRowId, OpenAffirmation{}},
      {wb::WellbeingSection::Affirmations, kSelectionRowId, ShowScheduledSelection{"2026-03-05\n\nBreathe"}},
      {wb::WellbeingSection::Affirmations, 0x400000000000000A, OpenAffirmation{"t1"}},
      {wb::WellbeingSection::Affirmations, 0x400000000000000B, {}},
      {wb::WellbeingSection::Affirmations, kNoRowId, {}},
  };
  for (const auto& c : cases) {
    s.section = c.section;
    EXPECT_EQ(wellbeing_row_action(s, c.row_id, kEn), c.action) << int(c.section) << " " << c.row_id;
  }
  // Without a selection the row still acts, but shows the hint about the schedule in place of a
  // date and text.
  s.section = wb::WellbeingSection::Affirmations;
  s.affirmations.selection.reset();
  EXPECT_EQ(wellbeing_row_action(s, kSelectionRowId, kEn),
            WellbeingAction(ShowScheduledSelection{"Edit the schedule to preview a text for a chosen date and time."}));
}

struct Calls {
  std::vector<std::pair<std::string, std::string>> checkins;
  std::vector<std::string> reflections, details;
  int shown = 0;
};

// The callbacks hold a reference to `calls`, so the record must outlive the returned actions.
// `detail_opens` is the answer open_habit_detail gives.
WellbeingPageActions recording(Calls& calls, bool detail_opens = true) {
  WellbeingPageActions a;
  a.open_checkin = [&calls](const std::string& h, const std::string& d) { calls.checkins.emplace_back(h, d); };
  a.open_reflection = [&calls](const std::string& d) { calls.reflections.push_back(d); };
  a.open_habit_detail = [&calls, detail_opens](const std::string& h) {
    calls.details.push_back(h);
    return detail_opens;
  };
  a.show_habit_detail = [&calls] { ++calls.shown; };
  return a;
}

// Today is the day in the policy's time zone: 23:30 UTC on 5 March is 00:30 on 6 March in Berlin,
// while at noon UTC it is still the 5th there. Without a policy, or with the clock at 0, no
// check-in opens.
TEST(WellbeingActions, AnswerTodayOpensTheCheckInOfTheHabitsToday) {
  constexpr std::int64_t k2330 = kMarch5Noon + (11 * 3600 + 1800) * 1000LL;
  struct Case {
    std::int64_t now_ms;
    bool policy;
    std::vector<std::pair<std::string, std::string>> checkins;
  } cases[] = {
      {k2330, true, {{habit_id(1), "2026-03-06"}}},
      {kMarch5Noon, true, {{habit_id(1), "2026-03-05"}}},
      {k2330, false, {}},
      {0, true, {}},
  };
  for (const auto& c : cases) {
    wb::WellbeingPageHandles handles;
    // A reference into the handles, so the assignment below replaces the very state the action
    // reads.
    auto& s = handles.state->state;
    s = synced_state(c.now_ms);
    add_habit(s, {.uuid = habit_id(1)});
    if (c.policy) add_policy(s, {.uuid = "p", .habit_uuid = habit_id(1), .time_zone = "Europe/Berlin"});
    Calls calls;
    answer_today_action(handles, recording(calls), habit_id(1));
    EXPECT_EQ(calls.checkins, c.checkins) << c.now_ms;
  }
}

// The detail is asked for once in both runs, but show_habit_detail follows only when the answer
// was true.
TEST(WellbeingActions, DetailShowsOnlyWhenItCouldBeOpened) {
  for (bool opens : {true, false}) {
    Calls calls;
    open_habit_detail_action(recording(calls, opens), habit_id(4));
    EXPECT_EQ(calls.details, std::vector<std::string>{habit_id(4)});
    EXPECT_EQ(calls.shown, opens ? 1 : 0);
  }
}

TEST(WellbeingActions, DispatchOpensTheJournalDaysReflection) {
  wb::WellbeingPageHandles handles;
  auto& s = handles.state->state;
  s.section = wb::WellbeingSection::Journal;
  // The flag is false, so this is just a draft, yet its row opens. 4 March has no entry, and
  // dispatching its row calls nothing.
  s.journal.reflections["2024-03-03"] = {"2024-03-03", false, 1, ""};
  Calls calls;
  dispatch_wellbeing_action(handles, recording(calls), journal_row_id("2024-03-03"));
  dispatch_wellbeing_action(handles, recording(calls), journal_row_id("2024-03-04"));
  EXPECT_EQ(calls.reflections, std::vector<std::string>{"2024-03-03"});
}

// Switching the year view off stores false and does not erase the entry, so habit 2 stays in the
// map beside habit 1.
TEST(WellbeingActions, YearViewIsRememberedPerHabit) {
  wb::WellbeingPageHandles handles;
  set_habit_year_view(handles, habit_id(1), true);
  set_habit_year_view(handles, habit_id(2), true);
  set_habit_year_view(handles, habit_id(2), false);
  EXPECT_EQ(handles.state->state.habit_year_view,
            (std::map<std::string, bool>{{habit_id(1), true}, {habit_id(2), false}}));
}

// Only a different section counts as a change: it returns true, marks the journal dirty and raises
// the revision by one. Starting at 5, one real choice between two repeated ones ends at 6.
TEST(WellbeingActions, ChoosingTheShownSectionChangesNothing) {
  wb::WellbeingControllerCell cell;
  cell.state.revision = 5;
  EXPECT_FALSE(select_wellbeing_section(cell, wb::WellbeingSection::Habits));
  EXPECT_EQ(cell.state.revision, 5u);
  EXPECT_TRUE(select_wellbeing_section(cell, wb::WellbeingSection::Journal));
  EXPECT_EQ(cell.state.section, wb::WellbeingSection::Journal);
  EXPECT_TRUE(cell.state.journal.dirty);
  EXPECT_EQ(cell.state.revision, 6u);
  EXPECT_FALSE(select_wellbeing_section(cell, wb::WellbeingSection::Journal));
  EXPECT_EQ(cell.state.revision, 6u);
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing
