/*
 * Checks the two helpers that look at task slots: one asks whether a task of the cache, outbox or
 * request slot is running, the other copies a slot's progress into a plain value. Both are tested
 * on slots alone, without spawning a task.
 */
#include <gtest/gtest.h>

#include "wellbeing/controller/task_slot_status.h"

namespace qim_app_shared::pages::wellbeing_controller {
namespace {

namespace wb = core::wellbeing;

TEST(WellbeingTaskSlotStatus, AnySlotInFlightMakesTheControllerBusy) {
  struct Case {
    const char* name;
    void (*start)(const wb::WellbeingPageHandles&);
    bool busy;
  };
  // Each slot is fresh, so its start is never refused.
  const Case cases[] = {
      {"idle", [](const wb::WellbeingPageHandles&) {}, false},
      {"request", [](const wb::WellbeingPageHandles& h) { qim::ignore_result(h.request->start("")); }, true},
      {"outbox", [](const wb::WellbeingPageHandles& h) { qim::ignore_result(h.outbox->start("")); }, true},
      {"cache save alone", [](const wb::WellbeingPageHandles& h) { qim::ignore_result(h.cache->start("")); }, true},
      {"a result waiting is not a task running",
       [](const wb::WellbeingPageHandles& h) {
         // Finishing with the generation that start returned leaves an empty result in the slot.
         // Nobody has taken it yet, but the task is over, so the slot no longer counts as busy.
         auto g = h.cache->start("");
         h.cache->finish(*g, std::optional<wb::WellbeingCache>{});
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    wb::WellbeingPageHandles handles;
    c.start(handles);
    EXPECT_EQ(wellbeing_any_task_busy(handles), c.busy);
  }
}

TEST(WellbeingTaskSlotStatus, CopiesWhatTheTaskReports) {
  wb::OutboxSlot slot;
  EXPECT_EQ(wellbeing_slot_status(slot), TaskSlotStatus{});
  ASSERT_TRUE(slot.start("loading"));
  slot.advance("sending");
  slot.set_progress(0.5f);
  // The text is the one from the last advance; "loading" from the start has been replaced.
  EXPECT_EQ(wellbeing_slot_status(slot), (TaskSlotStatus{"sending", 1, 0.5f, true}));
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing_controller
