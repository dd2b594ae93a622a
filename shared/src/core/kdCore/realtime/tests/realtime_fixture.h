#pragma once
// A signed-in client whose realtime connection runs against the notification
// fake, with a hand-moved monotonic clock: every wait of the connection task
// advances it by the wait's length (and sleeps a millisecond for real).

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/kdCore/persisted_session.h"
#include "core/kdCore/realtime/realtime_connection.h"
#include "core/kdCore/transport_context.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_notifications/fake_notification_service.h"

namespace qim_app_shared::core::kd_core {

class RealtimeTest : public tavik::testing::ClientServicesTest {
 protected:
  enum class Socket { Available, Unavailable };

  void SetUp() override;
  void TearDown() override;
  void attach(Socket socket);
  /// Signs in with the notification identity token "jwt-1" and applies the
  /// session, which starts the connection.
  void start();
  std::uint64_t generation() { return transport_lock()->connection_generation; }
  /// Polls `done` (real time) for up to five seconds.
  static bool eventually(const std::function<bool()>& done);
  std::vector<std::chrono::nanoseconds> reconnect_waits();
  /// The recorded failure as each reconnect wait began.
  std::vector<std::string> failures();
  std::chrono::steady_clock::time_point clock() const {
    return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(m_fake_ns.load()));
  }
  void advance(std::chrono::nanoseconds by) { m_fake_ns += by.count(); }

  std::unique_ptr<tavik::testing::FakeNotificationService> m_zun;
  /// Called inside each wait of a second or more with its index (from 0).
  std::function<void(std::size_t)> m_on_reconnect_wait;

 private:
  std::atomic<std::int64_t> m_fake_ns{1'000'000'000'000};
  std::mutex m_mutex;
  std::vector<std::chrono::nanoseconds> m_waits;
  std::vector<std::string> m_failures;
};

}  // namespace qim_app_shared::core::kd_core
