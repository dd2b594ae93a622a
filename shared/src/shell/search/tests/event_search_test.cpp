// The event search end to end against the loopback calendar service: what
// arms a search, when it is sent and with what, which answers are accepted,
// and what an accepted answer changes in the store and the shell.

#include <gtest/gtest.h>

#include "core/calendar_store/calendar_handle.h"
#include "core/horlane/tests/client_fixture.h"
#include "core/kdSockets/backend_config.h"
#include "shell/search/event_search_step.h"
#include "shell/search/search_field.h"
#include "shell/search/search_store_merge.h"
#include "testing/fake_calendar/fake_event_search.h"
#include "ui_common/shell_shared_state.h"

namespace qim_app_shared::shell::search {

using ui_common::EventSearch;
using ui_common::EventSearchFound;
using ui_common::event_search_state_new;

namespace {

using namespace std::chrono_literals;
namespace db = qim_app_shared::core::calendar_store;
// The operation name under which the fake service records requests and takes delays or queued
// replies.
constexpr const char* kOp = "HAPI_SearchEventsAuto";

// A service row as the tests need it: column 0 is the id, 1 the calendar, 6 the title, 9 the start
// and 10 the end in milliseconds, here one hour apart. The other columns stay empty.
std::vector<std::string> event(const std::string& id, const std::string& title) {
  std::vector<std::string> row(36);
  row[0] = id;
  row[1] = "cal-1";
  row[6] = title;
  row[9] = "1700000000000";
  row[10] = "1700003600000";
  return row;
}

// Runs the search against the loopback service with two kinds of time. The instants handed to type
// and step are made up, so the typing delay needs no waiting, while launched requests run in real
// time and must be waited for.
class EventSearchTest : public core::horlane::testing::ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    auto config = std::make_shared<core::kd_sockets::BackendConfig>();
    config->base_url = service.base_url();
    config->timeout = std::chrono::seconds(10);
    // The backend address is set before any test body runs, so that a launched search reaches the
    // loopback service.
    core::kd_sockets::transport_set_backend_config(config);
    tavik::testing::install_fake_event_search(service);
    // A search for "abc" finds e1 and e2, whatever the case of their titles, and leaves out e3.
    service.add_event(event("e1", "Abc planning"));
    service.add_event(event("e2", "ABC review"));
    service.add_event(event("e3", "Lunch"));
  }
  void TearDown() override {
    // Tasks still running are waited for before the base fixture is torn down, since they may
    // still be talking to its service.
    core::kd_sockets::wait_for_spawned_tasks(10s);
    ClientFixture::TearDown();
  }

  void type(std::string_view text, ui_common::Instant at) { search_field_changed(search, shell, text, false, at); }
  bool step(ui_common::Instant at) {
    SearchStepInputs in{.animate_drawers = false, .store = &store, .now = at};
    return event_search_step(*shell.lock(), search, in);
  }
  // Lets a launched search finish, then runs the frame that takes its answer.
  bool settle_and_step(ui_common::Instant at) {
    EXPECT_TRUE(core::kd_sockets::wait_for_spawned_tasks(10s));
    return step(at);
  }
  // The frame at `at` launches what is due; a quick answer may already be
  // taken in that frame, else in the next one after the search finished.
  bool launch_and_settle(ui_common::Instant at) {
    const bool taken_at_once = step(at);
    // The settling call stands first because || would skip it if taken_at_once were already true,
    // leaving the search unfinished when the caller checks its results.
    return settle_and_step(at + 50ms) || taken_at_once;
  }

  EventSearch search = event_search_state_new();
  ui_common::ShellStateCell shell;
  db::CalendarHandle store = db::CalendarHandle::create();
  const ui_common::Instant t0 = ui_common::Instant{} + 100s;
};

TEST(SearchableText, NeedsThreeLettersOrDigits) {
  // Blanks and punctuation do not count, so "a b" has two. Letters and digits of other scripts do
  // count. The literal with the malformed bytes is split because "ab" would otherwise be read as
  // more hex digits of the escape.
  struct Case {
    const char* text;
    bool searchable;
  } cases[] = {{"ab", false}, {"a b", false}, {"a1b", true}, {"ab!?", false}, {"  abc  ", true},
               {"日本語", true}, {"١٢٣", true}, {"\xff\xfe" "ab", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(searchable_char_count(c.text) >= kSearchMinimum, c.searchable);
  }
}

TEST_F(EventSearchTest, TwoLettersSendNothingAndThreeSendOneRequestAfterTheDelay) {
  type("ab", t0);
  // Even a second later nothing is due, because the short text left no launch time behind.
  EXPECT_FALSE(step(t0 + 1s));
  EXPECT_FALSE(settle_and_step(t0 + 2s));
  EXPECT_TRUE(service.requests(kOp).empty());

  type("abc", t0);
  // One millisecond before the delay is over; the wait that follows makes sure no request is still
  // under way when the count is checked.
  step(t0 + 249ms);
  EXPECT_TRUE(core::kd_sockets::wait_for_spawned_tasks(10s));
  EXPECT_TRUE(service.requests(kOp).empty());

  EXPECT_TRUE(launch_and_settle(t0 + 250ms));
  const auto sent = service.requests(kOp);
  ASSERT_EQ(sent.size(), 1u);
  // The typed text travels as the first value of p3.
  EXPECT_EQ(sent[0].p3, (std::vector<std::string>{"abc", "ndl", "10"}));
  EXPECT_TRUE(sent[0].p4.empty());

  auto s = search.state->lock();
  EXPECT_FALSE(s->searching);
  EXPECT_TRUE(s->results_ready);
  ASSERT_EQ(s->result_rows.size(), 2u);
  EXPECT_EQ(s->result_rows[0].event().id, "e1");
  EXPECT_EQ(s->result_rows[1].event().id, "e2");
  EXPECT_TRUE(shell.lock()->search_panel.open_target);
  // The accepted answer also put its events into the store, not just into the result rows.
  EXPECT_TRUE(store.event_row("e2").has_value());
}

TEST_F(EventSearchTest, AnswerForAnOlderTextIsDiscardedEvenWhenItArrivesLate) {
  // The answer is held back for 300 ms of real time, so that the next change of text comes while
  // the request is still running.
  service.server().set_behaviour(kOp, {.delay = 300ms});
  type("abc", t0);
  step(t0 + 250ms);                 // "abc" is on its way
  type("abcd", t0 + 260ms);         // and superseded before its answer comes
  // The step at 400 ms comes after the first request has ended but before "abcd" is due at 510 ms,
  // so neither search has anything to show.
  EXPECT_FALSE(settle_and_step(t0 + 400ms));
  {
    auto s = search.state->lock();
    EXPECT_FALSE(s->results_ready);
    EXPECT_TRUE(s->result_rows.empty());
  }
  EXPECT_FALSE(shell.lock()->search_panel.present);
  EXPECT_FALSE(store.event_row("e1").has_value());

  service.server().clear_behaviour(kOp);
  EXPECT_TRUE(launch_and_settle(t0 + 510ms));
  // The service has recorded the superseded request as well, so the newest one is read from the
  // back.
  EXPECT_EQ(service.requests(kOp).back().p3[0], "abcd");
  EXPECT_TRUE(search.state->results_ready());
}

TEST_F(EventSearchTest, ResultForAnotherQueryTextIsDropped) {
  type("abc", t0);
  // The slot is started and finished by hand, so the generation is current and only the query text
  // "xyz" differs from the typed "abc". The step at 1 ms is too early to launch a real search that
  // could blur the outcome.
  auto generation = search.slot->start("");
  ASSERT_TRUE(generation.has_value());
  search.slot->finish(*generation, EventSearchFound{"xyz", {ui_common::FoundEvent(event("e9", "xyz"))}});
  EXPECT_FALSE(step(t0 + 1ms));
  EXPECT_FALSE(search.state->results_ready());
  EXPECT_FALSE(store.event_row("e9").has_value());
}

TEST_F(EventSearchTest, SignedOutSearchesNothingAndSaysWhy) {
  {
    // The block gives up the client state lock before the search step runs.
    auto guard = core::kd_core::client_state_lock();
    core::kd_core::client_sign_out_local(guard.session());
  }
  type("abc", t0);
  EXPECT_FALSE(settle_and_step(t0 + 250ms));
  auto s = search.state->lock();
  EXPECT_EQ(s->status_text, sign_in_notice_text());
  EXPECT_FALSE(s->searching);
  EXPECT_TRUE(service.requests(kOp).empty());
  EXPECT_FALSE(shell.lock()->search_panel.present);
}

TEST_F(EventSearchTest, FailedSearchIsReadyWithItsErrorText) {
  // The queued failure answers the next request for this operation in place of the fake's normal
  // search.
  service.queue_reply(kOp, tavik::testing::FakeEnvelope::failure(kOp, "500000"));
  type("abc", t0);
  // A failure counts as an accepted answer too: the panel opens to show the error text, with no
  // rows.
  EXPECT_TRUE(launch_and_settle(t0 + 250ms));
  auto s = search.state->lock();
  EXPECT_TRUE(s->results_ready);
  EXPECT_TRUE(s->result_rows.empty());
  ASSERT_TRUE(s->status_text.has_value());
  EXPECT_FALSE(s->status_text->empty());
  EXPECT_TRUE(shell.lock()->search_panel.open_target);
}

TEST_F(EventSearchTest, FoundEventsNeverReplaceStoredOnesAndTheDrawerMakesWay) {
  // The edited e1 is staged before the search, so the answer meets one event the store holds and
  // one, e2, that it lacks.
  store.put_event_row(db::make_event_row(event("e1", "Abc planning, edited here")), db::RowKind::Staged);
  {
    auto s = shell.lock();
    // The drawer starts fully open, so the checks at the end can show that the search panel took
    // its place.
    s->drawer = {.progress = 1.0f, .present = true, .open_target = true};
  }
  type("abc", t0);
  EXPECT_TRUE(launch_and_settle(t0 + 250ms));
  EXPECT_EQ(store.event_row("e1")->column(6), "Abc planning, edited here");
  EXPECT_EQ(store.event_row("e2")->column(6), "ABC review");
  auto s = shell.lock();
  EXPECT_FALSE(s->drawer.open_target || s->drawer.present);
  EXPECT_TRUE(s->search_panel.present);
}

// The store gives a found event back as the service sent it, its oddly
// written numbers and the texts no field reads included.
TEST(SearchStoreMerge, FoundEventsEnterTheStoreAsSent) {
  db::CalendarHandle store = db::CalendarHandle::create();
  std::vector<std::string> sent = event("e7", "Odd");
  sent[9] = "+1700000000000";
  sent[10] = "01700003600000";
  sent[30] = "a text no field reads";
  // The same row is passed twice, yet one insertion is expected, because the merge drops a
  // repeated id within one batch.
  const std::vector<ui_common::FoundEvent> found = {ui_common::FoundEvent(sent), ui_common::FoundEvent(sent)};
  EXPECT_EQ(insert_absent_events(store, found), 1u);
  const auto stored = store.event_row("e7");
  ASSERT_TRUE(stored);
  // The stored row comes back with 32 columns, so the 36 sent are cut to match; column 30 with its
  // unread text is still compared.
  sent.resize(32);
  EXPECT_EQ(stored->columns, sent);
  // The plus sign stays in the stored column, while the parsed start is the plain number.
  EXPECT_EQ(store.event("e7")->start_ms, 1'700'000'000'000);
}

TEST_F(EventSearchTest, ShorteningTheTextClearsResultsAndClosesThePanel) {
  type("abc", t0);
  EXPECT_TRUE(launch_and_settle(t0 + 250ms));
  // No step follows this change: the text handler itself clears the results and closes the panel.
  type("ab", t0 + 400ms);
  EXPECT_TRUE(search.state->results_copy().empty());
  EXPECT_FALSE(search.state->results_ready());
  EXPECT_FALSE(shell.lock()->search_panel.open_target);
}

}  // namespace
}  // namespace qim_app_shared::shell::search
