#pragma once
// The wellbeing gate wired to the loopback calendar service, with a gate
// clock that stands still until a sleep moves it, so spacing and back-off are
// checked without waiting.

#include "core/horlane/tests/client_fixture.h"
#include "core/wellbeing/client.h"
#include "core/wellbeing/request_gate.h"
#include "core/wellbeing/tests/manual_gate_clock.h"

namespace qim_app_shared::core::wellbeing::testing {

inline const std::string kGeneration = "11111111-1111-4111-8111-111111111111";

/// A "Success" wellbeing reply of `op` with no rows.
inline tavik::testing::FakeEnvelope wellbeing_success(const std::string& op) {
  auto e = tavik::testing::FakeEnvelope::success(op, {"1", kGeneration, "", "", "", "0", "current", "0", "{}"}, {},
                                                 {{}, {}, {}, {}, {}});
  e.p2 = "000000";
  return e;
}

class GateFixture : public horlane::testing::ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    clock = std::make_shared<ManualClock>();
    set_gate_clock(clock);
    auto config = std::make_shared<kd_sockets::BackendConfig>();
    config->base_url = service.base_url();
    config->timeout = std::chrono::seconds(10);
    kd_sockets::transport_set_backend_config(config);
  }
  void TearDown() override {
    set_gate_clock(nullptr);
    ClientFixture::TearDown();
  }

  /// Signs in an account with a gate as new: the gate keeps an account's
  /// spacing and back-off for the process's life, and what an earlier test
  /// of this account left was measured on a clock that is gone.
  kd_core::SessionSnapshot fresh_account(const std::string& user) {
    sign_in(user, "tok-" + user);
    auto session = *horlane::snapshot_signed_in_session();
    auto gate = gate_registry(session.user_uuid);
    auto held = qim::vantrel_app::native::block_on(gate->lock->lock());
    gate->state = {};
    return session;
  }

  GateResult send(const kd_core::SessionSnapshot& session, WellbeingRequest request) {
    return qim::vantrel_app::native::block_on(send_wellbeing_request(session, std::move(request)));
  }

  std::shared_ptr<ManualClock> clock;
};

}  // namespace qim_app_shared::core::wellbeing::testing
