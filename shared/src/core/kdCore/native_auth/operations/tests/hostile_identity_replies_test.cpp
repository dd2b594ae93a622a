// The sign-in and identity writes (sign-in, sign-up, the verification code
// and another one, a password reset), answered by the loopback identity
// service as a captive portal, a broken proxy or a faulty service answers,
// or with numbers no field holds: each fails with a sentence, and no session,
// token or account state of the reply is taken.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "core/kdCore/eauth/password_reset.h"
#include "core/kdCore/native_auth/operations/password_sign_in.h"
#include "core/kdCore/native_auth/operations/tests/sign_in_fixture.h"
#include "core/kdCore/native_auth/operations/verification.h"
#include "core/kdCore/session_commit.h"
#include "core/kdCore/session_view.h"
#include "core/kdCore/signed_in_session.h"
#include "testing/fake_identity/hostile_identity_replies.h"

namespace qim_app_shared::core::kd_core::native_auth {
namespace {

using tavik::testing::FakeIdentityScript;
using tavik::testing::HostileIdentityReply;
using tavik::testing::hostile_identity_replies;

// What a session view shows of the account signed in, empty for none.
std::string account_state() {
  auto view = signed_in_session_view();
  return view.account ? view.account->account_state : std::string();
}

bool nothing_signed_in() {
  auto guard = client_state_lock();
  return guard->session_token.empty() && guard->session_stage != SessionStage::ServicesReady;
}

using HostileIdentityReplies = testing::SignInFixture;

struct Write {
  const char* operation;
  // Whether the operation's reply carries numbers (a credential's lifetime).
  bool answers_numbers;
  std::function<void(const std::string& email)> arrange;
  // Sends the write: its failure's words, or nullopt when it was taken.
  std::function<std::optional<std::string>(const std::string& email)> send;
  // What the failed write left: nothing of its reply taken.
  std::function<void()> left;
};

TEST_F(HostileIdentityReplies, EachIdentityWriteAnsweredBadlyFailsAndTakesNothing) {
  const auto message = [](const auto& outcome) -> std::optional<std::string> {
    if (outcome) return std::nullopt;
    return outcome.error().message;
  };
  const Write writes[] = {
      {"EAAPI_Login", true,
       [this](const std::string& email) { identity->add_account(email, "pw", "active"); },
       [&](const std::string& email) { return message(password_sign_in(email, "pw", false)); },
       // The session the reply opened is kept to connect again, as after
       // any failure to connect; its services' credentials are not.
       [] { EXPECT_TRUE(nothing_signed_in()); }},
      {"EAAPI_CreateAccount", false, [](const std::string&) {},
       [&](const std::string& email) { return message(password_sign_in(email, "pass word", true)); },
       [] {
         EXPECT_TRUE(nothing_signed_in());
         EXPECT_EQ(account_state(), "");
       }},
      {"EAAPI_VerifyAccount", false,
       [this](const std::string& email) { sign_in_pending_verification(email); },
       [&](const std::string&) { return message(verify_account("123456", current_session_snapshot())); },
       [] {
         EXPECT_TRUE(nothing_signed_in());
         EXPECT_EQ(account_state(), "pending_verification");
       }},
      {"EAAPI_RequestEmailVerification", false,
       [this](const std::string& email) { sign_in_pending_verification(email); },
       [&](const std::string&) { return message(request_verification_code(current_session_snapshot())); },
       [] { EXPECT_EQ(account_state(), "pending_verification"); }},
      {"EAAPI_RequestPasswordReset", false, [](const std::string&) {},
       [&](const std::string& email) { return message(eauth::request_password_reset(email)); },
       [] { EXPECT_TRUE(nothing_signed_in()); }},
  };
  int n = 0;
  for (const Write& write : writes) {
    for (const HostileIdentityReply& hostile : hostile_identity_replies()) {
      if (hostile.needs_numbers && !write.answers_numbers) continue;
      SCOPED_TRACE(std::string(write.operation) + ": " + hostile.name);
      {
        auto guard = client_state_lock();
        client_sign_out_local(guard.session());
      }
      const std::string email = "person" + std::to_string(++n) + "@example.org";
      write.arrange(email);
      const auto sent = identity->count(write.operation);
      identity->script(write.operation, hostile.script);
      const auto failure = write.send(email);
      EXPECT_EQ(identity->count(write.operation), sent + 1);
      if (!failure) {
        ADD_FAILURE() << "taken as success";
        continue;
      }
      EXPECT_FALSE(failure->empty());
      write.left();
    }
  }
}

}  // namespace
}  // namespace qim_app_shared::core::kd_core::native_auth
