/*
 * Drives whole sign-in paths through the public operations: creating an account, entering or
 * requesting a code, and signing in to an active account with its services. The fake identity
 * service keeps accounts, records requests and can be scripted to spoil a reply, so the tests
 * compare what was sent with the state left behind. Verification calls take a snapshot of the
 * current session, so a pending account has to be signed in before them. Tests about waiting
 * replace the sign-in clock, which the fixture puts back.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/kdCore/native_auth/operations/password_sign_in.h"
#include "core/kdCore/native_auth/operations/service_connection.h"
#include "core/kdCore/native_auth/operations/sign_in_clock.h"
#include "core/kdCore/native_auth/operations/tests/sign_in_fixture.h"
#include "core/kdCore/native_auth/operations/verification.h"
#include "core/kdCore/session_view.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_identity/fake_identity.h"

namespace qim_app_shared::core::kd_core::native_auth {
namespace {

using tavik::testing::FakeIdentity;
using tavik::testing::FakeIdentityScript;

using SignInFlow = testing::SignInFixture;

TEST_F(SignInFlow, AccountCreationSendsTheTrimmedAddressAndATimeOrderedRequestId) {
  auto outcome = password_sign_in(" a@b.c ", "pass word", true);
  ASSERT_TRUE(outcome) << outcome.error().message;
  EXPECT_EQ(outcome->pending_step, PendingStep::Identity);
  auto sent = identity->requests("EAAPI_CreateAccount");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].p3[0], "a@b.c");
  // Only the address is trimmed; the password goes out as typed, inner space included.
  EXPECT_EQ(sent[0].p3[1], "pass word");
  ASSERT_EQ(sent[0].p3[2].size(), 36u);
  // In the 36-character form of a UUID the version digit follows 8 + 1 + 4 + 1 characters, so it
  // is at index 14; version 7 is the time-ordered kind.
  EXPECT_EQ(sent[0].p3[2][14], '7');
  // The device row and the metadata inside it name the same operating system.
  ASSERT_EQ(sent[0].p4.size(), 1u);
  ASSERT_EQ(sent[0].p4[0].size(), 8u);
  EXPECT_EQ(sent[0].p4[0][4], "linux");
  EXPECT_EQ(nlohmann::json::parse(sent[0].p4[0][0]).at("os"), sent[0].p4[0][4]);
  auto view = signed_in_session_view();
  ASSERT_TRUE(view.account);
  EXPECT_EQ(view.account->account_state, "pending_account_identity");
  EXPECT_EQ(view.account->email, "a@b.c");
}

TEST_F(SignInFlow, OnlyExactlySixAsciiDigitsAreSent) {
  struct Case {
    const char* typed;
    const char* sent;  // nullptr: nothing is sent
  };
  // Only outer spaces are removed: "12 345" keeps its inner one and is refused. The second row has
  // no ASCII byte at all. The accepted row must stay last, because it moves the account on to the
  // Identity step.
  const Case cases[] = {
      {"12 345", nullptr},
      {"\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93\xEF\xBC\x94\xEF\xBC\x95\xEF\xBC\x96", nullptr},
      {"1234567", nullptr},
      {" 123456 ", "123456"},
  };
  sign_in_pending_verification();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto before = identity->count("EAAPI_VerifyAccount");
    auto outcome = verify_account(c.typed, current_session_snapshot());
    if (!c.sent) {
      ASSERT_FALSE(outcome);
      EXPECT_EQ(outcome.error().message, "Enter the six-digit code from your email");
      // The refusal is made locally, so a mistyped code costs no request.
      EXPECT_EQ(identity->count("EAAPI_VerifyAccount"), before);
      continue;
    }
    ASSERT_TRUE(outcome) << outcome.error().message;
    auto sent = identity->requests("EAAPI_VerifyAccount");
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.back().p3[1], c.sent);
    EXPECT_EQ(outcome->pending_step, PendingStep::Identity);
  }
}

TEST_F(SignInFlow, AVerificationWhoseReplyIsLostEndsSignedInOnceTheRefreshShowsActive) {
  identity->set_verified_state("active");
  sign_in_pending_verification();
  // The service handles the code but its answer never arrives. Whether it worked is learned from
  // the refresh that follows, which reports the state set above, "active", and the sign-in then
  // goes on to connect its services.
  identity->script("EAAPI_VerifyAccount", FakeIdentityScript{.drop_reply = true});
  auto outcome = verify_account("123456", current_session_snapshot());
  ASSERT_TRUE(outcome) << outcome.error().message;
  EXPECT_EQ(outcome->pending_step, PendingStep::None);
  auto guard = client_state_lock();
  EXPECT_EQ(guard->session_stage, SessionStage::ServicesReady);
  EXPECT_FALSE(guard->session_token.empty());
  EXPECT_EQ(guard->checkpoint->progress, CheckpointProgress::Ready);
  // The lost reply leaves no warning once the sign-in has completed.
  EXPECT_EQ(guard->notice, "");
}

TEST_F(SignInFlow, AnotherCodeWaitsFiveMinutesAfterTheLastOneSent) {
  sign_in_pending_verification();
  std::int64_t now = 1'800'000'000'000;
  // Reads now by reference, so assigning to it below moves the clock. The fixture's TearDown drops
  // this function after the variable has gone.
  set_sign_in_clock({.now_ms = [&] { return now; }, .wait = {}});
  struct Step {
    std::int64_t at;
    bool sent;
  };
  // Milliseconds: 300'000 is five minutes, and 299'999 is one short of it. The third step counts
  // from the first, so the refused attempt between them does not start the wait again.
  const Step steps[] = {{0, true}, {299'999, false}, {300'000, true}};
  const std::int64_t start = now;
  std::size_t expected = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.at);
    now = start + step.at;
    auto requested = request_verification_code(current_session_snapshot());
    if (step.sent) {
      ASSERT_TRUE(requested) << requested.error().message;
      ++expected;
      EXPECT_EQ(signed_in_session_view().notice, SessionNotice(SessionNoticeCause::CodeRequested, ""));
    } else {
      ASSERT_FALSE(requested);
      EXPECT_EQ(requested.error().message, kResendSpacing);
    }
    // A refused request reaches no service: the count stays at 1 in the second step and becomes 2
    // in the third.
    EXPECT_EQ(identity->count("EAAPI_RequestEmailVerification"), expected);
  }
}

TEST_F(SignInFlow, ACodeSentWhoseTimeCouldNotBeSavedIsReportedAsSent) {
  sign_in_pending_verification();
  // The refresh before the request commits too, so storage fails only
  // once the service has answered.
  std::atomic<bool>& fail = m_storage->fail_writes;
  // Uses the clock as a hook: until the service has counted a request, writes succeed, and from
  // the first reading after it they fail.
  set_sign_in_clock({.now_ms = [&] {
                       // Read after the mail was sent, before the save.
                       if (identity->count("EAAPI_RequestEmailVerification") > 0) fail = true;
                       return std::int64_t(1'800'000'000'000);
                     },
                     .wait = {}});
  auto requested = request_verification_code(current_session_snapshot());
  // Storage works again before the checks, so a failed one cannot leave it broken for the rest of
  // the test.
  fail = false;
  // The code did go out, so the call succeeds; the time that was not saved is told in the notice,
  // with the storage failure as its reason.
  ASSERT_TRUE(requested) << requested.error().message;
  const auto notice = signed_in_session_view().notice;
  EXPECT_EQ(notice.cause, SessionNoticeCause::CodeRequestedTimeUnsaved) << notice;
  EXPECT_EQ(notice.reason.cause, SignInCause::Other) << notice;
  EXPECT_FALSE(notice.reason.message.empty()) << notice;
}

TEST_F(SignInFlow, ServiceCredentialAndExchangeFaultsInstallNothing) {
  struct Case {
    const char* name;
    const char* operation;
    FakeIdentityScript script;
    const char* error;
  };
  // The first fault spoils the login reply itself, the second comes a step later, when the login
  // has succeeded and its session is exchanged. The second expects the exchange's error, so the
  // first script must no longer apply by then.
  const Case cases[] = {
      {"duplicated calendar row", "EAAPI_Login", FakeIdentityScript{.duplicate_credential = true},
       "Identity returned an invalid service credential response"},
      {"exchange for another user", "HOAPI_Auth_ExchangeIdentitySession",
       FakeIdentityScript{.exchange_user = "00000000-0000-4000-8000-000000000001"},
       "Identity returned another account's details"},
  };
  identity->add_account("act@b.c", "pw", "active");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    identity->script(c.operation, c.script);
    auto outcome = password_sign_in("act@b.c", "pw", false);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().message, c.error);
    // Released at the end of each pass, before the next sign-in needs the state.
    auto guard = client_state_lock();
    EXPECT_TRUE(guard->session_token.empty());
    EXPECT_NE(guard->session_stage, SessionStage::ServicesReady);
    // The notice puts a fixed prefix before the same sentence the caller received.
    EXPECT_EQ(guard->notice, std::string(kConnectFailedPrefix) + c.error);
  }
}

TEST_F(SignInFlow, AnActiveAccountSignsInWithItsServicesAndAsksForOneRefresh) {
  identity->add_account("act@b.c", "pw", "active");
  auto outcome = password_sign_in("act@b.c", "pw", false);
  ASSERT_TRUE(outcome) << outcome.error().message;
  EXPECT_EQ(outcome->pending_step, PendingStep::None);
  // Together with the zero below, this shows a sign-in costs one exchange and no separate request
  // for the account's details.
  EXPECT_EQ(identity->count("HOAPI_Auth_ExchangeIdentitySession"), 1u);
  // The exchange reply's account document stands for the hub check.
  EXPECT_EQ(identity->count("HOAPI_Auth_GetAccountIdentity"), 0u);
  auto guard = client_state_lock();
  EXPECT_EQ(guard->session_stage, SessionStage::ServicesReady);
  EXPECT_EQ(guard->primary_login_identifier, "act@b.c");
  EXPECT_FALSE(guard->zun_identity_token.empty());
  EXPECT_TRUE(guard->refresh_requested);
  EXPECT_EQ(guard->lawyer_flag, -1);
}

}  // namespace
}  // namespace qim_app_shared::core::kd_core::native_auth
