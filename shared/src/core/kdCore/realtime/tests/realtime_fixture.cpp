/*
 * Wires the realtime connection to a fake notification service and to a clock that the
 * connection's own waits move forward. `SetUp` installs process-wide hooks and `TearDown` removes
 * them after the connection task has ended, because they point into the fixture. The replaced
 * sleep function runs on the connection's side while the test thread reads the recorded waits,
 * hence the mutex around both lists.
 */
#include "realtime_fixture.h"

#include <thread>

#include "core/kdSockets/backend_config.h"
#include "vantrel_app/native/native_runtime.h"
#include "vantrel_app/native/realtime_service.h"

namespace qim_app_shared::core::kd_core {

namespace ks = kd_sockets;
namespace native = qim::vantrel_app::native;
using namespace std::chrono_literals;

void RealtimeTest::SetUp() {
  ClientServicesTest::SetUp();
  m_zun = std::make_unique<tavik::testing::FakeNotificationService>();
  // Starts from the current addresses, so the ones the base fixture has set stay in force and only
  // the notification address changes.
  auto addresses = ks::service_addresses();
  addresses.notification = m_zun->base_url();
  ks::set_service_addresses(addresses);
  attach(Socket::Available);
  set_realtime_clock([this] { return clock(); });
  set_realtime_connector(realtime_connect);
  transport_lock()->reconnect_attempts = 0;  // process-wide: earlier tests failed too
  realtime_take_inbox();                     // and left frames behind
}

void RealtimeTest::attach(Socket socket) {
  // Works on a copy of the attached services: whatever the base fixture put there is kept, and
  // only the realtime service and the sleep function differ.
  auto services = std::make_shared<ks::RuntimeServices>(*ks::runtime_services());
  services->realtime = socket == Socket::Available ? native::make_realtime_service(native::native_runtime(), nullptr)
                                                   : nullptr;
  services->sleep = [this](std::chrono::nanoseconds d) {
    if (d >= 1s) {
      std::size_t index = 0;
      {
        // The transport lock is released at the end of this statement, before `m_mutex` is taken,
        // so the two are not held together here.
        auto failure = transport_lock()->last_error;
        std::lock_guard lock(m_mutex);
        index = m_waits.size();
        m_waits.push_back(d);
        // A wait without a recorded error adds nothing, so `m_failures` can be shorter than
        // `m_waits` and their indexes need not agree.
        if (failure) m_failures.push_back(*failure);
      }
      // Runs after `m_mutex` is released, so the callback may call `reconnect_waits()` or
      // `failures()`, and before the clock moves, so it still sees the time at which the wait
      // began.
      if (m_on_reconnect_wait) m_on_reconnect_wait(index);
    }
    advance(d);
    std::this_thread::sleep_for(1ms);
  };
  ks::attach_runtime_services(services);
}

void RealtimeTest::TearDown() {
  ClientServicesTest::TearDown();  // signs out, which ends the connection task
  // The clock hook and the sleep function capture `this`; clearing the hooks before the task has
  // ended would change them under a running connection.
  set_realtime_connector(nullptr);
  set_realtime_clock(nullptr);
  set_credential_fetch_task(nullptr);
  // A case's fake fetch never ends as the real one does: none is left in
  // flight for the next case.
  transport_lock()->credential_fetch_in_flight = false;
  m_zun.reset();
}

void RealtimeTest::start() {
  sign_in();
  // The token is stored before the snapshot is taken, under the same hold of the lock, so the
  // applied session carries it.
  auto guard = client_state_lock();
  guard->zun_identity_token = "jwt-1";
  realtime_apply_session(realtime_snapshot(guard.session()));
}

bool RealtimeTest::eventually(const std::function<bool()>& done) {
  const auto wait_end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < wait_end) {
    if (done()) return true;
    std::this_thread::sleep_for(5ms);
  }
  // One last check, for a condition that came true during the final sleep.
  return done();
}

std::vector<std::string> RealtimeTest::failures() {
  std::lock_guard lock(m_mutex);
  return m_failures;
}

std::vector<std::chrono::nanoseconds> RealtimeTest::reconnect_waits() {
  std::lock_guard lock(m_mutex);
  return m_waits;
}

}  // namespace qim_app_shared::core::kd_core
