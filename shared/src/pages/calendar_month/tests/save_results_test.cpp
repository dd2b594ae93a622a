/*
 * Delivers finished saves and deletions into the context and checks what taking them does to the
 * store, the list of changed ids, the sync request and the dialogs. The tests play the background
 * task by setting a result value or finishing the deletion slot, then call take_save_results,
 * which returns true when something changed and false in the failure cases here. Dialogs are
 * recorded by title instead of being shown. The last test empties the same kind of context for
 * another account.
 */
#include "pages/calendar_month/save_results.h"

#include <gtest/gtest.h>

#include <functional>

#include "pages/calendar_month/account_reset.h"
#include "pages/calendar_month/calendar_context.h"
#include "pages/calendar_month/failure_policy.h"
#include "pages/calendar_month/month_poll.h"
#include "core/horlane/mutation_journal.h"

namespace qim_app_shared::pages::calendar_month {
namespace {

namespace db = qim_app_shared::core::calendar_store;

// Twenty fields are just enough to reach index 19, which ties an occurrence to its series:
// event_row("o1", "s1") belongs to s1, while a row made without a second argument belongs to no
// series.
std::vector<std::string> event_row(std::string id, std::string series = {}) {
  std::vector<std::string> row(20);
  row[0] = std::move(id);
  row[1] = "cal";
  row[9] = "1767603600000";
  row[10] = "1767607200000";
  row[19] = std::move(series);
  return row;
}

struct SaveResults : ::testing::Test {
  std::shared_ptr<CalendarContext> context = CalendarContext::create();
  std::vector<std::string> dialogs;
  // What the second callback answers. True means it has put up its own dialog, and the ordinary
  // deletion failure dialog is then left out.
  bool journaled = false;
  bool take() {
    // Titles are recorded in the order the dialogs open, so comparing the whole list also catches
    // a wrong order or a dialog too many.
    return take_save_results(
        *context, [this](const std::string& title, const std::string&) { dialogs.push_back(title); },
        [this] {
          if (journaled) dialogs.push_back("Unconfirmed calendar change");
          return journaled;
        });
  }
  /// A deletion task that finished with `outcome`.
  void deliver(EventDeleteOutcome outcome) {
    // The result must be handed in under the generation that start gave out. The assertion leaves
    // only this helper: after a failed start the calling test runs on with nothing delivered.
    auto generation = context->event_delete_slot->start("Deleting");
    ASSERT_TRUE(generation);
    context->event_delete_slot->finish(*generation, std::move(outcome));
  }
};

TEST_F(SaveResults, ACreatedEventIsInTheStoreTheFrameItsOutcomeIsTaken) {
  context->create_result->set(SaveOutcome(SavedEvent{"new", event_row("new")}));
  EXPECT_TRUE(take());
  EXPECT_TRUE(context->store.event_row("new"));
  EXPECT_EQ(context->changed_event_ids->get(), std::deque<std::string>{"new"});
  EXPECT_TRUE(context->sync_requested->get());
  // Taking the outcome empties the value, so the next frame does not apply the same save again.
  EXPECT_FALSE(context->create_result->get());
}

// An idle window wakes for these values only if the host can see them waiting;
// the poll that takes them leaves nothing to wait for.
TEST_F(SaveResults, WaitingValuesAskForTheFrameThatTakesThem) {
  EXPECT_FALSE(month_results_waiting(*context));
  // Failures count as waiting too: the update and the sync deliver an error, and it needs a frame
  // just as a success does. The deliveries share one context, so each must be drained before the
  // next is tried.
  const std::vector<std::pair<const char*, std::function<void()>>> deliveries = {
      {"created", [&] { context->create_result->set(SaveOutcome(SavedEvent{"new", event_row("new")})); }},
      {"updated", [&] { context->update_result->set(SaveOutcome(tl::unexpected(std::string("no")))); }},
      {"deleted", [&] { deliver(EventDeleteOutcome(DeletedEvent{"ev", "ev", context->store.begin_mutation(), true})); }},
      {"tapped", [&] { context->detail_request->set("ev"); }},
      {"synced", [&] {
         auto g = context->sync_slot->start("Syncing");
         ASSERT_TRUE(g);
         context->sync_slot->finish(*g, tl::unexpected(std::string("offline")));
       }},
  };
  for (const auto& [name, deliver_one] : deliveries) {
    SCOPED_TRACE(name);
    deliver_one();
    EXPECT_TRUE(month_results_waiting(*context));
    // One call has to take whichever value was delivered, the tap and the sync result as well as
    // the saves.
    event_edit_handoff(*context, MonthPageDialogs{});
    EXPECT_FALSE(month_results_waiting(*context));
  }
}

TEST_F(SaveResults, DeletingASeriesRemovesTheMasterAndItsOccurrences) {
  // s1 is the master, o1 and o2 name it as their series, and "other" stands outside and must
  // survive.
  for (auto row : {event_row("s1"), event_row("o1", "s1"), event_row("o2", "s1"), event_row("other")}) {
    context->store.put_event_row(db::EventRow{row, nullptr}, db::RowKind::Staged);
  }
  // The outcome names s1 and o1 only. o2 has to be found through its series field, so removing
  // just the named ids would leave it in the store.
  deliver(EventDeleteOutcome(DeletedEvent{"s1", "o1", context->store.begin_mutation(), true}));
  // The mutation begun for the deletion stays pending while the outcome waits in the slot, and
  // ends once the outcome is taken.
  EXPECT_TRUE(context->store.has_pending_mutations());
  EXPECT_TRUE(take());
  for (const char* gone : {"s1", "o1", "o2"}) EXPECT_FALSE(context->store.event_row(gone)) << gone;
  EXPECT_TRUE(context->store.event_row("other"));
  EXPECT_FALSE(context->store.has_pending_mutations());
}

TEST_F(SaveResults, DeletingAnEventTheStoreLacksStillCountsAsAChange) {
  // The first id is empty and no mutation was begun, as there is no row to remove. The change is
  // then recorded under the second id, "absent", and a sync is still requested.
  deliver(EventDeleteOutcome(DeletedEvent{"", "absent", std::nullopt, false}));
  EXPECT_TRUE(take());
  EXPECT_EQ(context->changed_event_ids->get(), std::deque<std::string>{"absent"});
  EXPECT_TRUE(context->sync_requested->get());
}

TEST_F(SaveResults, FailuresShowTheirDialog) {
  struct Case {
    bool journaled;
    std::vector<std::string> dialogs;
  };
  // All three failures are delivered before one take, and their dialogs come in the order create,
  // update, delete. The journaled answer replaces only the deletion's dialog: create and update
  // show their own in both cases.
  for (const Case& c : {Case{false, {"Create Event Failed", "Update Event Failed", "Delete Event Failed"}},
                        Case{true, {"Create Event Failed", "Update Event Failed", "Unconfirmed calendar change"}}}) {
    dialogs.clear();
    journaled = c.journaled;
    context->create_result->set(SaveOutcome(tl::unexpected(std::string("no"))));
    context->update_result->set(SaveOutcome(tl::unexpected(std::string("no"))));
    deliver(EventDeleteOutcome(tl::unexpected(std::string("no"))));
    EXPECT_FALSE(take());
    EXPECT_EQ(dialogs, c.dialogs);
  }
}

// A deletion that deleted nothing is said on this thread as a failure; a new
// event whose result is unknown is put up to be settled first, and the
// unconfirmed-change dialog stands for the failure when it opens.
TEST_F(SaveResults, ARefusedDeletionIsSaidAsAFailureAndRemovesNothing) {
  // The notice is the process's: one an earlier case left is not this one's.
  if (auto left = core::horlane::unconfirmed_change_notice()) core::horlane::clear_unconfirmed_change(left->record);
  // This row must still be there after each refusal.
  context->store.put_event_row(db::EventRow{event_row("ev"), nullptr}, db::RowKind::Staged);
  core::horlane::HorlaneMutationRecord waiting;
  waiting.owner = "u1";
  waiting.api = "HAPI_CreateEvent";
  waiting.request_uuid = "5b0c3f4e-1d2a-4c3b-9e8f-0a1b2c3d4e5f";
  struct Case {
    DeleteRefusal refused;
    bool journaled;
    std::vector<std::string> dialogs;
    bool published;
  };
  // NotRepeating publishes no notice. UnconfirmedNewEvent publishes one in both of its cases, and
  // the callback's answer alone decides which dialog opens: true leaves the unconfirmed-change
  // dialog by itself, false brings the deletion failure.
  for (const Case& c : {Case{DeleteRefusal::NotRepeating, false, {"Delete Event Failed"}, false},
                        Case{DeleteRefusal::UnconfirmedNewEvent, true, {"Unconfirmed calendar change"}, true},
                        Case{DeleteRefusal::UnconfirmedNewEvent, false, {"Delete Event Failed"}, true}}) {
    SCOPED_TRACE(c.dialogs.front());
    dialogs.clear();
    journaled = c.journaled;
    DeletedEvent refused{"ev", "ev", std::nullopt, true};
    // A refusal arrives inside a DeletedEvent and not as an error, so the outcome tests as a
    // success. Code that looked only at that would remove the row.
    refused.refused = c.refused;
    if (c.published) refused.unconfirmed = waiting;
    deliver(EventDeleteOutcome(std::move(refused)));
    EXPECT_FALSE(take());
    EXPECT_EQ(dialogs, c.dialogs);
    EXPECT_TRUE(context->store.event_row("ev"));
    EXPECT_TRUE(context->changed_event_ids->get().empty());
    const auto notice = core::horlane::unconfirmed_change_notice();
    EXPECT_EQ(notice.has_value(), c.published);
    if (notice) {
      EXPECT_EQ(notice->record, waiting);
      // The notice outlives the context, so it is cleared here before the next case or test looks
      // for one.
      core::horlane::clear_unconfirmed_change(notice->record);
    }
  }
}

}  // namespace
}  // namespace qim_app_shared::pages::calendar_month

namespace qim_app_shared::pages::calendar_month {
namespace {

// Fills the store, the density entries, the cached lists and the changed ids first, so that each
// check after the reset has something that could have been left behind.
TEST(AccountReset, AnotherAccountFindsNoDensityEventsOrLists) {
  auto context = CalendarContext::create();
  context->store.put_event_row(db::EventRow{event_row("e1"), nullptr}, db::RowKind::Staged);
  context->store.lock().state().density_entries["cal"] = {};
  CalendarListCache cache;
  cache.lists = core::horlane::CalendarLists{"u1", std::nullopt, {{"cal"}}, {}};
  context->calendar_lists->set(cache);
  record_changed_event_id(*context, "e1");
  const auto revision = context->store.revision();

  reset_month_page_for_account(*context);
  EXPECT_TRUE(context->store.lock().state().density_entries.empty());
  // Emptying the store has to move its revision on, or a reader comparing revisions would take the
  // old account's content as current.
  EXPECT_GT(context->store.revision(), revision);
  EXPECT_FALSE(context->store.event_row("e1"));
  EXPECT_FALSE(context->calendar_lists->get().lists);
  EXPECT_TRUE(context->changed_event_ids->get().empty());
  EXPECT_EQ(context->refresh_generation->get(), 1u);
  EXPECT_TRUE(context->reload_requested->get());
}

}  // namespace
}  // namespace qim_app_shared::pages::calendar_month
