/*
 * Points the transport at the test client's config, puts an email in the session and builds a
 * calendar context before a test, then clears the config afterwards. The context's store is
 * created on the manual clock, which moves only through advance, while waits for background work
 * run on real time.
 */
#pragma once
// A month page state on a clock the test moves, signed in to the loopback
// calendar service.

#include <chrono>
#include <memory>
#include <thread>

#include "core/horlane/tests/client_fixture.h"
#include "core/kdSockets/backend_config.h"
#include "pages/calendar_month/calendar_context.h"

namespace qim_app_shared::pages::calendar_month::testing {

namespace db = qim_app_shared::core::calendar_store;

class ManualClock : public qim::calendar_time::CalendarClock {
 public:
  explicit ManualClock(UtcTime at) : m_at(at) {}
  UtcTime utc_now() const override { return m_at; }
  void advance(std::chrono::milliseconds by) { m_at += by; }

 private:
  UtcTime m_at;
};

class MonthPageFixture : public core::horlane::testing::ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    core::kd_sockets::transport_set_backend_config(client().config);
    kd_core_set_email();
    context = CalendarContext::create(db::CalendarHandle::create(clock));
  }
  void TearDown() override {
    // Tasks still running may need the config, so they get up to 10 s to end before it is cleared.
    core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10));
    core::kd_sockets::transport_set_backend_config(nullptr);
    ClientFixture::TearDown();
  }
  void kd_core_set_email() {
    auto guard = core::kd_core::client_state_lock();
    guard.session().email = "u1@example.org";
  }
  template <class Slot>
  void wait_idle(Slot& slot) {
    // The manual clock stands still during this loop, so steady time bounds it; a failed assertion
    // leaves only this helper, not the calling test.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (slot.in_flight() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(slot.in_flight());
  }

  // Noon UTC on 15 March 2025, built before SetUp passes it to the store.
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(
      std::chrono::sys_days{std::chrono::year{2025} / std::chrono::March / 15} + std::chrono::hours(12));
  std::shared_ptr<CalendarContext> context;
};

}  // namespace qim_app_shared::pages::calendar_month::testing
