#pragma once
// The sign-in operations against the loopback identity service, with the
// sign-in clock put back after each case.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/kdCore/native_auth/operations/password_sign_in.h"
#include "core/kdCore/native_auth/operations/sign_in_clock.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_identity/fake_identity.h"

namespace qim_app_shared::core::kd_core::native_auth::testing {

class SignInFixture : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    identity = std::make_unique<tavik::testing::FakeIdentity>(server());
  }
  void TearDown() override {
    set_sign_in_clock({});
    identity.reset();
    ClientServicesTest::TearDown();
  }
  /// Signs in an account of the fake that waits for its code "123456".
  void sign_in_pending_verification(const std::string& email = "v@b.c") {
    identity->add_account(email, "pw", "pending_verification");
    identity->set_code(email, "123456");
    auto outcome = password_sign_in(email, "pw", false);
    ASSERT_TRUE(outcome) << outcome.error().message;
    ASSERT_EQ(outcome->pending_step, PendingStep::Verification);
  }
  std::unique_ptr<tavik::testing::FakeIdentity> identity;
};

}  // namespace qim_app_shared::core::kd_core::native_auth::testing
