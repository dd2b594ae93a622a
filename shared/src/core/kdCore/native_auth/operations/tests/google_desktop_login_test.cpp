/*
 * Runs google_login_begin and google_login_complete against a fake identity service that answers
 * with a list of texts, and checks which sentence each gives when that list is short or holds a
 * bad value. Each case registers its answer, makes the call and compares the outcome. Completing a
 * login needs an operation from auth_operation_begin first; beginning one does not. Both tests end
 * by reading the last recorded request, which pins the order of the parts sent.
 */
#include <gtest/gtest.h>

#include "core/kdCore/native_auth/operations/google_desktop_login.h"
#include "core/kdCore/native_auth/operations/session_refresh.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_identity/fake_identity.h"

namespace qim_app_shared::core::kd_core::native_auth {
namespace {

using tavik::testing::FakeEnvelope;
using Texts = std::vector<std::string>;

class GoogleDesktopLogin : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    // The fake attaches to server(), so it is made after the base set-up and the optional stays
    // empty until then.
    identity.emplace(server());
  }
  // The identity service answers the next steps with these texts.
  void answer(const std::string& operation, Texts texts, std::string p1 = "Success") {
    // Captured by value, because the handler runs on later requests, when the arguments of
    // answer() are gone.
    identity->add_operation(operation, [texts, p1, operation](const FakeEnvelope&) {
      FakeEnvelope reply = FakeEnvelope::success(operation, texts);
      reply.p1 = p1;
      return reply;
    });
  }
  std::optional<tavik::testing::FakeIdentity> identity;
};

TEST_F(GoogleDesktopLogin, ABeginReplyMissingAPartIsRefusedWithWhatIsMissing) {
  struct Case {
    Texts texts;
    std::string message;  // empty: begun
  };
  // Parts are read by position, and an empty text counts as missing: the last row has a third
  // text, "", and is still refused for its state.
  const Case cases[] = {
      {{"https://accounts/a", "attempt-1", "S"}, ""},
      {{}, "Identity omitted the Google authorization URL"},
      {{"https://accounts/a"}, "Identity omitted the login attempt"},
      {{"https://accounts/a", "attempt-1", ""}, "Identity omitted the Google sign-in state"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Registers the same operation again on each pass, so the checks rely on the latest answer
    // replacing the earlier one.
    answer("EAAPI_BeginGoogleDesktopLogin", c.texts);
    auto begun = google_login_begin("http://127.0.0.1:5000", "challenge");
    if (c.message.empty()) {
      ASSERT_TRUE(begun) << begun.error().message;
      EXPECT_EQ(begun->authorization_url, "https://accounts/a");
      EXPECT_EQ(begun->login_attempt, "attempt-1");
      EXPECT_EQ(begun->state, "S");
    } else {
      ASSERT_FALSE(begun);
      EXPECT_EQ(begun.error().message, c.message);
    }
  }
  const auto sent = identity->requests("EAAPI_BeginGoogleDesktopLogin").back().p3;
  // Guards the indexing below. The fourth part is only counted; "S256", the PKCE name for a
  // SHA-256 challenge, is added by google_login_begin itself.
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ((Texts{sent[0], sent[1], sent[2]}), (Texts{"http://127.0.0.1:5000", "challenge", "S256"}));
}

TEST_F(GoogleDesktopLogin, ALoginReplyIsCheckedPartByPartBeforeAnythingIsCommitted) {
  const std::string user = "0f8fad5b-d9cb-469f-a165-70867728950e";
  const std::string session = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
  struct Case {
    Texts texts;
    std::string message;
  };
  // The recovery credential is the fifth text, so four texts and five with an empty last one fail
  // alike. The last two rows are otherwise long enough to reach the identifier checks.
  const Case cases[] = {
      {{}, "Identity omitted the user ID"},
      {{user}, "Identity omitted the Google JWT"},
      {{user, "jwt"}, "Identity omitted the Google session ID"},
      {{user, "jwt", session, ""}, "Identity omitted the recovery credential for Google sign-in"},
      {{user, "jwt", session, "", ""}, "Identity omitted the recovery credential for Google sign-in"},
      {{user, "not-a-jwt", session, "", "recovery"}, "Identity Google JWT did not include the authoritative username"},
      {{"user-1", "jwt", session, "", "recovery", "false", "pending_public_identity"},
       "Identity returned an invalid account identifier"},
      {{user, "jwt", "session-1", "", "recovery", "false", "pending_public_identity"},
       "Identity returned an invalid session identifier"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    answer("EAAPI_LoginWithGoogleDesktop", c.texts);
    auto op = auth_operation_begin(NewSignIn::Yes);
    ASSERT_TRUE(op) << op.error().message;
    auto done = google_login_complete(*op, {"code", "verifier", "http://127.0.0.1:5000", "attempt-1", "S"});
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().message, c.message);
    // Either no snapshot or one without a user passes; a refused reply must not leave its user
    // behind.
    EXPECT_FALSE(session_snapshot_for_operation(*op) && !session_snapshot_for_operation(*op)->user_uuid.empty());
  }
  // A pending account whose stage comes without its completion.
  answer("EAAPI_LoginWithGoogleDesktop",
         {user, "jwt", session, "", "recovery", "false", "pending_public_identity", "choose_handle"});
  auto op = auth_operation_begin(NewSignIn::Yes);
  ASSERT_TRUE(op);
  auto done = google_login_complete(*op, {"code", "verifier", "http://127.0.0.1:5000", "attempt-1", "S"});
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().message, "Identity omitted the completion stage");
  const auto sent = identity->requests("EAAPI_LoginWithGoogleDesktop").back();
  // Needed before taking begin() + 5; the sixth part is counted but not compared.
  ASSERT_EQ(sent.p3.size(), 6u);
  EXPECT_EQ((Texts(sent.p3.begin(), sent.p3.begin() + 5)),
            (Texts{"code", "verifier", "http://127.0.0.1:5000", "attempt-1", "S"}));
}

}  // namespace
}  // namespace qim_app_shared::core::kd_core::native_auth
