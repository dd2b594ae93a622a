// The deletions the card and the editor start, against the loopback calendar
// service: the store's mutation held until the month page applies what a
// deletion took, let go at once by a start refused and with the task of a
// deletion that deleted nothing; the refusals said before anything starts.

#include "pages/event_editor/event_delete/event_delete_task.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/calendar_store/calendar_rows.h"
#include "core/horlane/event.h"
#include "core/horlane/tests/client_fixture.h"
#include "core/kdCore/session_commit.h"
#include "testing/fake_calendar/fake_calendar_series.h"

namespace qim_app_shared::pages::event_editor {
namespace {

namespace db = qim_app_shared::core::calendar_store;
using core::horlane::Texts;
using core::horlane::edit_context::EditScope;

Texts plain_row(std::string id) {
  return core::horlane::encode_event({.id = std::move(id),
                                      .calendar_id = "cal-1",
                                      .kind = "default",
                                      .title = "Standup",
                                      .start_ms = 1714546800000,
                                      .end_ms = 1714550400000,
                                      .version = "7"});
}

class EventDeleteTask : public core::horlane::testing::ServiceClientFixture {
 protected:
  tavik::testing::FakeCalendarSeries series{service};
  db::CalendarHandle store = db::CalendarHandle::create();
  std::shared_ptr<EventDeleteSlot> slot = std::make_shared<EventDeleteSlot>();

  void SetUp() override {
    ServiceClientFixture::SetUp();
    service.add_event(plain_row("ev-1"));
    store.put_event_row(db::make_event_row(plain_row("ev-1")), db::RowKind::Staged);
  }
  void TearDown() override {
    core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10));
    ServiceClientFixture::TearDown();
  }

  client_task::TaskResult<DeletedEvent> finished() {
    const auto wait_end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!slot->has_result() && std::chrono::steady_clock::now() < wait_end)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    auto result = slot->take_result();
    EXPECT_TRUE(result);
    return result ? std::move(*result) : tl::unexpected(std::string("no result"));
  }
};

TEST_F(EventDeleteTask, ADeletionThatTookSomethingHoldsTheStoreUntilThePagesApplyIt) {
  EXPECT_EQ(start_single_delete(store, slot, "ev-1", "cal-1"), std::nullopt);
  EXPECT_EQ(slot->status(), "Deleting event\u2026");
  auto outcome = finished();
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_EQ(outcome->event_id, "ev-1");
  EXPECT_EQ(outcome->series_id, "ev-1");
  EXPECT_TRUE(outcome->all_events);
  EXPECT_FALSE(outcome->refused);
  ASSERT_TRUE(outcome->mutation);
  EXPECT_TRUE(store.has_pending_mutations());
  outcome->mutation.reset();
  EXPECT_FALSE(store.has_pending_mutations());
  EXPECT_EQ(service.requests("HAPI_DeleteEvent").at(0).p3.at(0), "ev-1");
  EXPECT_FALSE(service.events().count("ev-1"));
}

TEST_F(EventDeleteTask, RefusalsStartNothing) {
  const struct {
    const char* event_id;
    const char* calendar_id;
    std::optional<std::string> refusal;
  } cases[] = {{"external:", "cal-1", "This event belongs to an external calendar"},
               {"ev-1", "external:google", "This event belongs to an external calendar"},
               {"external", "cal-1", std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(start_single_delete(store, slot, c.event_id, c.calendar_id), c.refusal) << c.event_id;
    if (!c.refusal) finished();
  }
  EXPECT_EQ(service.requests("HAPI_DeleteEvent").size(), 1u);

  // A deletion already running: the second is refused and its mutation ends at once.
  ASSERT_TRUE(slot->start("busy"));
  const auto revision = store.revision();
  EXPECT_EQ(start_single_delete(store, slot, "ev-1", "cal-1"), "task already in progress");
  EXPECT_EQ(store.revision(), revision + 2);
  EXPECT_FALSE(store.has_pending_mutations());
}

// Without a signed-in session nothing starts, and the store is left alone.
TEST_F(EventDeleteTask, SignedOutEachDeletionSaysWhyAndTakesNoMutation) {
  {
    auto guard = core::kd_core::client_state_lock();
    core::kd_core::client_sign_out_local(guard.session());
  }
  const auto revision = store.revision();
  EXPECT_EQ(start_single_delete(store, slot, "ev-1", "cal-1"), "Horlane is not ready yet.");
  EXPECT_EQ(start_recurring_delete(store, slot, "ev-1", EditScope::This), "Sign in before deleting the occurrence");
  core::horlane::event_delete::OccurrenceDeleteRequest request{"cal-1", "series-1", "occ-1", "2024-05-01T09:00:00",
                                                               "", std::nullopt};
  EXPECT_EQ(start_occurrence_delete(store, slot, request), "Sign in before deleting the occurrence");
  EXPECT_EQ(store.revision(), revision);
  EXPECT_FALSE(slot->in_flight());
  EXPECT_EQ(service.server().request_count(), 0u);
}

// The card's chooser on an event that no longer repeats: refused, and the
// mutation ends with the task, as nothing is left to apply.
TEST_F(EventDeleteTask, ARefusedDeletionLetsTheStoreGoWithItsTask) {
  EXPECT_EQ(start_recurring_delete(store, slot, "ev-1", EditScope::This), std::nullopt);
  auto outcome = finished();
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_EQ(outcome->refused, DeleteRefusal::NotRepeating);
  EXPECT_FALSE(outcome->mutation);
  EXPECT_FALSE(store.has_pending_mutations());
  EXPECT_TRUE(service.events().count("ev-1"));
  EXPECT_EQ(delete_refusal_error(*outcome->refused).message,
            "The event is no longer repeating. Reopen it before deleting.");
}

}  // namespace
}  // namespace qim_app_shared::pages::event_editor
