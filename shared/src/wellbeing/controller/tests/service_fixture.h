#pragma once
// The page controller against the loopback wellbeing service through the
// real gate: a signed-in account with the demo data, a page state on a clock
// the test moves, and tasks that run when the test says so.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>

#include "core/wellbeing/tests/cache_samples.h"
#include "core/wellbeing/tests/checkin_request.h"
#include "core/wellbeing/tests/gate_fixture.h"
#include "wellbeing/controller/task_slot_status.h"
#include "wellbeing/controller/tests/manual_executor.h"
#include "wellbeing/controller/wellbeing_page_controller.h"
#include "testing/fake_calendar/fake_wellbeing_demo.h"
#include "testing/fake_calendar/fake_wellbeing_reads.h"

namespace qim_app_shared::pages::wellbeing_controller::testing {

namespace wb = core::wellbeing;

class ServiceFixture : public wb::testing::GateFixture {
 protected:
  void SetUp() override {
    GateFixture::SetUp();
    ::setenv("TZ", "UTC", 1);
    char owner[37];
    std::snprintf(owner, sizeof owner, "%08x-0000-4000-8000-0000000000c1", ++s_accounts);
    session = fresh_account(owner);
    fake.emplace(service, wb::testing::kGeneration);
    reads.emplace(service, *fake);
    tavik::testing::seed_wellbeing_demo(*fake, *reads, "2024-03-01");
    // The habit the check-ins answer, with a body the controller reads.
    fake->edit([](tavik::testing::FakeWellbeingModel& m) {
      m.put_habit(wb::testing::kCheckinHabit, 1, "2024-01-01", wb::testing::sample_habit_body(wb::testing::kCheckinHabit));
    });
    reads->set_server_now_ms(wellbeing_clock->utc_now_ms());
    executor.attach();
    restart();
  }
  void TearDown() override {
    executor.run_all();
    core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10));
    ::unsetenv("TZ");
    GateFixture::TearDown();
  }

  /// A new page state, as after the program started again.
  void restart() {
    handles = wb::WellbeingPageHandles{};
    handles.state->state.clock = wellbeing_clock;
  }
  /// Frames with every started task run at once, until a frame starts
  /// nothing and no result waits; the number of frames run.
  int settle(int most = 400) {
    for (int frame = 1; frame <= most; ++frame) {
      run_wellbeing_page(handles);
      const bool ran = executor.run_all() > 0;
      if (!ran && !handles.request->has_result() && !handles.outbox->has_result() && !handles.cache->has_result() &&
          !wellbeing_any_task_busy(handles)) {
        return frame;
      }
    }
    ADD_FAILURE() << "the controller never settled";
    return most;
  }
  /// Operations of the wellbeing reads sent so far, in order.
  std::vector<std::string> reads_sent() const {
    std::vector<std::string> ops;
    for (const auto& r : service.requests()) {
      if (r.req.find("Wellbeing") != std::string::npos) ops.push_back(r.req);
    }
    return ops;
  }
  std::size_t count(const std::string& op) const {
    const auto ops = reads_sent();
    return std::size_t(std::count(ops.begin(), ops.end(), op));
  }
  wb::WellbeingControllerState& state() { return handles.state->state; }

  static inline unsigned s_accounts = 0;
  core::kd_core::SessionSnapshot session;
  std::optional<tavik::testing::FakeWellbeing> fake;
  std::optional<tavik::testing::FakeWellbeingReads> reads;
  std::shared_ptr<wb::testing::ManualWellbeingClock> wellbeing_clock =
      std::make_shared<wb::testing::ManualWellbeingClock>();
  ManualExecutor executor;
  wb::WellbeingPageHandles handles;
};

}  // namespace qim_app_shared::pages::wellbeing_controller::testing
