#pragma once
// The fixture of the wellbeing dialog tests: a signed-in account whose
// wellbeing state may write, the loopback wellbeing service under one data
// generation, headless overlays, and a task queue the test can hold.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "core/kdSockets/runtime_services.h"
#include "core/kdSockets/uuid.h"
#include "core/wellbeing/controller_state.h"
#include "core/wellbeing/tests/cache_samples.h"
#include "core/wellbeing/tests/gate_fixture.h"
#include "pages/wellbeing/dialog_rows/tests/overlay_probe.h"
#include "wellbeing/controller/tests/manual_executor.h"
#include "testing/fake_calendar/fake_wellbeing.h"

namespace qim_app_shared::pages::wellbeing::testing {

inline constexpr const char* kDialogGeneration = "99999999-9999-4999-8999-999999999999";
inline constexpr std::int64_t kDialogNoonMs = 1'767'614'400'000;  // 2026-01-05 12:00 UTC

class WellbeingDialogFixture : public core::wellbeing::testing::GateFixture {
 protected:
  /// The signed-in user; a fresh one per test unless a test needs its own.
  virtual std::string user() { return core::kd_sockets::uuid_v4(); }

  void SetUp() override {
    GateFixture::SetUp();
    session = fresh_account(user());
    fake.emplace(service, kDialogGeneration);
    fake->set_server_now_ms(kDialogNoonMs);
    auto& s = handles.state->state;
    s.model = core::wellbeing::testing::sample_model(kDialogGeneration);
    s.model.server_now_ms = kDialogNoonMs;
    s.cache_usable = s.cache_loaded = s.outbox_writable = true;
    s.account = session.user_uuid;
    s.sign_in_generation = session.sign_in_generation;
  }
  void TearDown() override {
    executor.clear();  // tasks the test held back are dropped, not run
    EXPECT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(20)));
    core::kd_sockets::attach_runtime_services(nullptr);
    GateFixture::TearDown();
  }
  /// Lets every spawned task end.
  void wait() { ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(20))); }

  core::kd_core::SessionSnapshot session;
  std::optional<tavik::testing::FakeWellbeing> fake;
  wellbeing_controller::testing::ManualExecutor executor;
  core::wellbeing::WellbeingPageHandles handles;
  OverlayProbe probe;
  qim::vantrel_overlay::runtime::OverlayHandle& overlay = probe.overlay;
};

}  // namespace qim_app_shared::pages::wellbeing::testing
