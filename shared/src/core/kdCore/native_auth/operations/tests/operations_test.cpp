/*
 * Exercises session refresh and the identity calls built on it, from a signed-in account whose
 * refresh token is "r0". A test registers the service's answer, begins an operation, runs the
 * refresh and then compares three places: the state in memory, the checkpoint file in storage and
 * the requests the service recorded. Refresh tokens are used once, so much of the file follows
 * which token is sent, kept or taken up. The later fixture adds a scripted account request, to
 * show when a cached identity token is reused, renewed or retried.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/kdCore/checkpoint.h"
#include "core/kdCore/native_auth/operations/identity_token.h"
#include "core/kdCore/native_auth/operations/session_refresh.h"
#include "core/kdCore/session_commit.h"
#include "testing/client_fixtures/client_fixture.h"

namespace qim_app_shared::core::kd_core::native_auth {
namespace {

using kd_sockets::RObj;
using tavik::testing::HttpReply;

// Whole seconds since the Unix epoch, the unit of the "exp" claim in a JWT.
std::int64_t now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Encodes with the URL alphabet, where '-' and '_' are values 62 and 63. For "{}" the 16 bits
// split into 30, 55 and a remainder of four bits, which gives "e30", or "e30=" with padding.
std::string base64url(const std::string& in, bool pad) {
  static constexpr char k[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  unsigned buf = 0;
  int bits = 0;
  // Read as unsigned char so that a byte above 127 is not sign-extended into the bits already
  // gathered.
  for (unsigned char c : in) {
    buf = (buf << 8) | c;
    bits += 8;
    // At most 12 bits wait here (4 left over plus 8 new), so older bits that shift out of the top
    // of buf are already written.
    while (bits >= 6) {
      bits -= 6;
      out += k[(buf >> bits) & 63];
    }
  }
  // Two or four bits can remain; they are moved to the top of a last six-bit group and filled with
  // zeros.
  if (bits) out += k[(buf << (6 - bits)) & 63];
  while (pad && out.size() % 4) out += '=';
  return out;
}

// Only the middle part is encoded. The header and signature are filler, enough for tests that
// depend on the payload alone.
std::string jwt(const std::string& payload, bool pad = false) {
  return "h." + base64url(payload, pad) + ".sig";
}

// Starts each test as a Ready, active account. The token "r0" sits both in the checkpoint and in
// identity_refresh_token, and a successful refresh has to replace both.
class Operations : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    sign_in("user-1", "tok-1");
    Checkpoint c;
    c.email = "person@example.org";
    c.user_uuid = "user-1";
    c.session_uuid = "sess-1";
    c.refresh_token = "r0";
    c.account_state = "active";
    c.account_status = "active";
    c.progress = CheckpointProgress::Ready;
    // Sets the copy in memory only. Each client_state_lock() here is a temporary released at the
    // end of its statement, so the next line can take the lock again.
    client_state_lock()->checkpoint = c;
    client_state_lock()->identity_refresh_token = "r0";
  }

  // The texts of p3 are, in order: user, session, account state, account status, pending stage
  // (empty for an active account), next refresh token and, optionally, an identity token for a
  // pending account.
  RObj refresh_reply(std::vector<std::string> p3, std::string p1 = "Success") {
    RObj r;
    r.req = "EAAPI_RefreshSession";
    r.p1 = std::move(p1);
    r.p3 = std::move(p3);
    // One credential row for each service, with its token and its lifetime. Tests tell from
    // "fresh-jwt" and "zun-jwt" which row was installed where.
    r.p4 = {{"tavik-identity", "tavik-identity", "fresh-jwt", "3600", ""},
            {"tavik-zun", "tavik-zun", "zun-jwt", "3600", ""}};
    return r;
  }
  void answer_refresh(RObj reply) {
    on_identity("EAAPI_RefreshSession", [reply](const RObj&) { return envelope_reply(reply); });
  }
  RObj active_reply(const std::string& next = "r1") {
    return refresh_reply({"user-1", "sess-1", "active", "active", "", next});
  }
  // Reads the file itself rather than the client's state, so it shows what a restart or another
  // process would find. A checkpoint must have been written before; a missing file reads as empty
  // text.
  Checkpoint stored_checkpoint() {
    std::ifstream in(m_storage->path_of(kCheckpointKey));
    std::stringstream ss;
    ss << in.rdbuf();
    return checkpoint_from_json(ss.str()).value();
  }
  // Returns a copy taken under the lock. There must be a checkpoint, as the optional is
  // dereferenced unchecked; after a local sign-out, test for its presence instead.
  Checkpoint checkpoint() { return *client_state_lock()->checkpoint; }
};

TEST_F(Operations, RefreshRotatesTheTokenAndKeepsAReadyAccountReady) {
  answer_refresh(active_reply());
  auto op = auth_operation_begin(NewSignIn::No);
  auto reply = identity_refresh_session(*op, "tavik-horlane,tavik-zun");
  ASSERT_TRUE(reply) << reply.error().message;
  auto sent = identity_requests("EAAPI_RefreshSession");
  ASSERT_EQ(sent.size(), 1u);
  // The current token goes first, then the scope list exactly as the caller passed it.
  EXPECT_EQ(sent[0].p3, (std::vector<std::string>{"r0", "tavik-horlane,tavik-zun"}));
  EXPECT_EQ(sent[0].p4[0][5], "2.4.4");
  EXPECT_EQ(checkpoint().refresh_token, "r1");
  EXPECT_EQ(checkpoint().progress, CheckpointProgress::Ready);
  // The new token must reach storage as well as memory: "r0" is used up, and a later start that
  // read it back would be refused.
  EXPECT_EQ(stored_checkpoint().refresh_token, "r1");
  EXPECT_EQ(client_state_lock()->identity_refresh_token, "r1");
}

TEST_F(Operations, AcceptedStatesSetProgress) {
  struct Case {
    std::vector<std::string> p3;
    CheckpointProgress before;
    bool ok;
    CheckpointProgress after;
    std::string identity_token;
  };
  // An active reply lifts a Pending checkpoint only to VerifiedAwaitingServices, while the test
  // above shows a Ready one staying Ready. A pending_verification reply takes even a Ready one
  // back to Pending. The last row is refused because an active account comes with a stage, "x";
  // the refused rows leave the progress as it was.
  Case cases[] = {
      {{"user-1", "sess-1", "active", "active", "", "r1"}, CheckpointProgress::Pending, true,
       CheckpointProgress::VerifiedAwaitingServices, ""},
      {{"user-1", "sess-1", "pending_verification", "pending_completion", "pending_verification",
        "r1", "pending-jwt"},
       CheckpointProgress::Ready, true, CheckpointProgress::Pending, "pending-jwt"},
      {{"user-1", "sess-1", "pending_public_identity", "pending_completion",
        "pending_public_identity", "r1"},
       CheckpointProgress::Pending, false, CheckpointProgress::Pending, ""},
      {{"user-1", "sess-1", "active", "active", "x", "r1"}, CheckpointProgress::Pending, false,
       CheckpointProgress::Pending, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p3[2] + "/" + c.p3[4]);
    {
      // The block releases the lock before the refresh, which has to change the same state.
      auto guard = client_state_lock();
      guard->checkpoint->progress = c.before;
      guard->checkpoint->refresh_token = "r0";
      guard->identity_token = "old";
    }
    answer_refresh(refresh_reply(c.p3));
    auto op = auth_operation_begin(NewSignIn::No);
    auto reply = identity_refresh_session(*op, "tavik-identity");
    EXPECT_EQ(bool(reply), c.ok) << (reply ? "" : reply.error().message);
    EXPECT_EQ(checkpoint().progress, c.after);
    // Whatever went wrong after it, the rotated token is kept.
    EXPECT_EQ(checkpoint().refresh_token, "r1");
    // The cached "old" is dropped in both accepted cases. The "fresh-jwt" row of the reply is not
    // put in its place by a bare refresh; only the seventh text of the pending reply is.
    if (c.ok) { EXPECT_EQ(client_state_lock()->identity_token, c.identity_token); }
  }
}

TEST_F(Operations, ADifferentSessionHasAlreadyStoredTheNewToken) {
  // The checkpoint belongs to "user-1", so this reply is for someone else. The refusal ends the
  // sign-in in memory and in storage, and the notice is the error's sentence with the advice to
  // sign in again.
  answer_refresh(refresh_reply({"user-2", "sess-1", "active", "active", "", "r1"}));
  auto op = auth_operation_begin(NewSignIn::No);
  auto reply = identity_refresh_session(*op, "tavik-identity");
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().message, "Identity returned a different session");
  EXPECT_EQ(client_state_lock()->notice,
            "Identity returned a different session. Sign in again to recover.");
  EXPECT_EQ(stored_checkpoint().progress, CheckpointProgress::SignInRequired);
  EXPECT_EQ(client_state_lock()->session_token, "");
}

// Another process of the user on the same stored sign-in (a second window on
// one data folder) refreshed and stored the next token: this one takes it
// up instead of sending the used one, or, when the other stored it while
// this request was on its way, retries once with it.
TEST_F(Operations, ATokenAnotherProcessStoredIsTakenUpNotSentUsed) {
  // Writes to storage and leaves memory alone, which is how a write by another process looks from
  // here. A failed ASSERT_TRUE inside leaves only the lambda, not the test.
  const auto store_token = [this](const std::string& token) {
    Checkpoint c = checkpoint();
    c.refresh_token = token;
    ASSERT_TRUE(m_storage->write(kCheckpointKey, checkpoint_to_json(c)));
  };
  struct Case {
    const char* name;
    bool stored_before;  // else while the first request is answered
    std::vector<std::string> sent;
  };
  const Case cases[] = {{"stored before", true, {"r1"}}, {"stored meanwhile", false, {"r0", "r1"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before ended with "r2" in memory and in storage, so both are put back to "r0"
    // before this one starts.
    sign_in("user-1", "tok-1");
    client_state_lock()->checkpoint->refresh_token = "r0";
    store_token("r0");
    // Now storage holds "r1" while memory still holds "r0"; the refresh must look at storage
    // before it sends.
    if (c.stored_before) store_token("r1");
    // Accepts only "r1". In the second case the first request brings "r0", the handler stores "r1"
    // as the other process would and then refuses, so the client finds a newer token and sends
    // again: "r0", then "r1".
    on_identity("EAAPI_RefreshSession", [&, this](const RObj& request) {
      if (request.p3[0] == "r1") return envelope_reply(active_reply("r2"));
      if (!c.stored_before) store_token("r1");
      auto refused = refresh_reply({}, "Fail");
      refused.p2 = "refresh token was already rotated";
      return envelope_reply(refused);
    });
    // The request log runs on across cases, so only entries from this index belong to the current
    // one.
    const auto before = identity_requests("EAAPI_RefreshSession").size();
    auto op = auth_operation_begin(NewSignIn::No);
    auto reply = identity_refresh_session(*op, "tavik-identity");
    ASSERT_TRUE(reply) << reply.error().message;
    std::vector<std::string> sent;
    const auto requests = identity_requests("EAAPI_RefreshSession");
    for (auto i = before; i < requests.size(); ++i) sent.push_back(requests[i].p3[0]);
    EXPECT_EQ(sent, c.sent);
    EXPECT_EQ(checkpoint().refresh_token, "r2");
    EXPECT_EQ(stored_checkpoint().refresh_token, "r2");
    EXPECT_FALSE(client_state_lock()->session_token.empty()) << "still signed in";
  }
}

// A window that kept an older copy of the shared sign-in writes its token
// back: this process, which used that token up, never sends it again; and a
// commit of this process made from its older copy never writes back the
// token another window rotated since, it takes that one up.
TEST_F(Operations, AUsedTokenWrittenBackIsNeverSentAndACommitKeepsTheNewerOne) {
  const auto store_token = [this](const std::string& token) {
    Checkpoint c = checkpoint();
    c.refresh_token = token;
    ASSERT_TRUE(m_storage->write(kCheckpointKey, checkpoint_to_json(c)));
  };
  // Would answer "r0" a second time too, so a successful refresh alone proves nothing; the check
  // of the token sent further down does. Any token but "r0" and "r1" is refused.
  on_identity("EAAPI_RefreshSession", [this](const RObj& request) {
    if (request.p3[0] == "r0") return envelope_reply(active_reply("r1"));
    if (request.p3[0] == "r1") return envelope_reply(active_reply("r2"));
    auto refused = refresh_reply({}, "Fail");
    refused.p2 = "refresh token was already rotated";
    return envelope_reply(refused);
  });
  const auto refresh = [] {
    auto op = auth_operation_begin(NewSignIn::No);
    return identity_refresh_session(*op, "tavik-identity");
  };
  // Uses up "r0" and leaves "r1" in memory and in storage.
  ASSERT_TRUE(refresh());
  ASSERT_EQ(stored_checkpoint().refresh_token, "r1");
  store_token("r0");  // the other window's stale copy
  const auto before = identity_requests("EAAPI_RefreshSession").size();
  auto again = refresh();
  ASSERT_TRUE(again) << again.error().message;
  const auto requests = identity_requests("EAAPI_RefreshSession");
  // Exactly one request: the old token is passed over beforehand, not tried and then corrected by
  // a retry.
  ASSERT_EQ(requests.size(), before + 1);
  EXPECT_EQ(requests.back().p3[0], "r1") << "the used token was taken up";
  EXPECT_FALSE(client_state_lock()->session_token.empty()) << "signed out";

  store_token("r7");  // rotated by the other window since
  // Taken from memory, which has not seen "r7" and still holds "r2".
  Checkpoint older = checkpoint();
  ASSERT_EQ(older.refresh_token, "r2");
  auto op = auth_operation_begin(NewSignIn::No);
  // The commit is given "r2" but finds "r7" in storage, a token this process has not used, and
  // keeps it in both places. Compare "r0" above: that one differed too, but was known as used and
  // was not taken up.
  ASSERT_TRUE(session_commit(*op, older, std::nullopt));
  EXPECT_EQ(stored_checkpoint().refresh_token, "r7");
  EXPECT_EQ(checkpoint().refresh_token, "r7");
}

TEST_F(Operations, IncompleteRepliesStoreNothingNew) {
  // Five texts, so the next refresh token is missing. Unlike the refusals above that carry "r1",
  // there is nothing to rotate to, and "r0" stays.
  answer_refresh(refresh_reply({"user-1", "sess-1", "active", "active", ""}));
  auto op = auth_operation_begin(NewSignIn::No);
  auto reply = identity_refresh_session(*op, "tavik-identity");
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().message, kIncompleteResponse);
  EXPECT_EQ(checkpoint().refresh_token, "r0");
}

TEST_F(Operations, AnEmptySessionUuidAdoptsTheRepliedOne) {
  // With no session on record the replied "sess-9" is filled in; the user still has to be the
  // same, and is.
  client_state_lock()->checkpoint->session_uuid = "";
  answer_refresh(refresh_reply({"user-1", "sess-9", "active", "active", "", "r1"}));
  auto op = auth_operation_begin(NewSignIn::No);
  ASSERT_TRUE(identity_refresh_session(*op, "tavik-identity"));
  EXPECT_EQ(checkpoint().session_uuid, "sess-9");
}

TEST_F(Operations, RefusalsEndInTheirStates) {
  struct Case {
    std::string reason;
    CheckpointProgress progress;
    std::string notice;
    bool signed_in;
    std::string account_state = "active";
  };
  // Reasons are matched in different ways. "Account is not active" must be the whole text, as the
  // row with a final dot changes nothing, while the rotated-token words are found inside a longer
  // text and in any case. For "refresh session is no longer valid" the account state picks the
  // notice: pending_verification is told the account is saved, active that the session expired. An
  // unknown reason keeps the user signed in.
  Case cases[] = {
      {"Account is not active", CheckpointProgress::SignInRequired,
       "Email verified. Please sign in to continue.", false},
      {"refresh session is no longer valid", CheckpointProgress::SignInRequired,
       "Your account is saved. Please sign in to continue where you left off.", false,
       "pending_verification"},
      {"account is not active.", CheckpointProgress::Ready, "", true},
      {"the REFRESH TOKEN WAS ALREADY ROTATED", CheckpointProgress::SignInRequired,
       "Your session is invalid or expired. Sign in again.", false},
      {"refresh session is no longer valid", CheckpointProgress::SignInRequired,
       "Your session is invalid or expired. Sign in again.", false},
      {"Device blocked by admin", CheckpointProgress::Restricted,
       "Device blocked by admin. Contact support if this restriction is unexpected.", false},
      {"account suspended", CheckpointProgress::Restricted,
       "account suspended. Contact support if this restriction is unexpected.", false},
      {"something else", CheckpointProgress::Ready, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    // An earlier case may have signed the user out, restricted the account or set a notice, so
    // each one starts signed in, Ready and with an empty notice.
    sign_in("user-1", "tok-1");
    {
      auto guard = client_state_lock();
      guard->checkpoint->progress = CheckpointProgress::Ready;
      guard->checkpoint->refresh_token = "r0";
      guard->checkpoint->account_state = c.account_state;
      guard->notice.clear();
    }
    answer_refresh(refresh_reply({}, "Fail"));
    auto reply = refresh_reply({}, "Fail");
    reply.p2 = c.reason;
    answer_refresh(reply);
    auto op = auth_operation_begin(NewSignIn::No);
    auto result = identity_refresh_session(*op, "tavik-identity");
    ASSERT_FALSE(result);
    // The caller gets the service's own words; the sentence meant for the user is in the notice.
    EXPECT_EQ(result.error().message, c.reason);
    EXPECT_EQ(checkpoint().progress, c.progress);
    EXPECT_EQ(client_state_lock()->notice, c.notice);
    EXPECT_EQ(!client_state_lock()->session_token.empty(), c.signed_in);
    // A refresh token does not outlive its sign-in. For the cases that stay signed in it is not
    // compared.
    if (!c.signed_in) { EXPECT_EQ(checkpoint().refresh_token, ""); }
  }
}

TEST_F(Operations, NoRefreshTokenSendsNothing) {
  // Empties only the checkpoint's token. identity_refresh_token still holds "r0" from the set-up
  // and is not used in its place.
  client_state_lock()->checkpoint->refresh_token = "";
  auto op = auth_operation_begin(NewSignIn::No);
  auto reply = identity_refresh_session(*op, "tavik-identity");
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().message, "Sign in to your existing account to continue");
  EXPECT_EQ(client_state_lock()->notice,
            "This sign-in cannot be resumed by this server release. Sign in to your existing "
            "account to continue.");
  EXPECT_EQ(server().request_count(), 0u);
}

TEST_F(Operations, AReplyAfterASignOutChangesNothing) {
  // Signs out while the request is under way: the operation was begun before, so the successful
  // reply that follows belongs to a sign-in that is gone. The handler takes the state lock, so the
  // refresh must not hold it while it waits.
  on_identity("EAAPI_RefreshSession", [this](const RObj&) {
    auto guard = client_state_lock();
    client_sign_out_local(guard.session());
    return envelope_reply(active_reply());
  });
  auto op = auth_operation_begin(NewSignIn::No);
  auto reply = identity_refresh_session(*op, "tavik-identity");
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().message, kSignInChanged);
  // The late reply must not bring the checkpoint back.
  EXPECT_FALSE(client_state_lock()->checkpoint);
}

TEST(IdentityToken, UsableOnlyWithMoreThanAMinuteLeft) {
  auto t = now();
  struct Case {
    std::string token;
    bool usable;
  };
  // The limit is strict: 61 seconds left is usable, 60 is not. Padded and unpadded payloads both
  // work. "exp" must be a whole number, so the text "99999999999" is refused for its type although
  // it lies far ahead; a payload that cannot be decoded, or is no object, counts as unusable and
  // raises nothing.
  Case cases[] = {
      {jwt("{\"exp\":" + std::to_string(t + 61) + "}"), true},
      {jwt("{\"exp\":" + std::to_string(t + 61) + "}", true), true},
      {jwt("{\"exp\":" + std::to_string(t + 60) + "}"), false},
      {jwt("{\"exp\":" + std::to_string(t - 5) + "}"), false},
      {"no-dots-at-all", false},
      {"h.***.s", false},
      {jwt("[1]"), false},
      {jwt("{\"sub\":1}"), false},
      {jwt("{\"exp\":1.7e9}"), false},
      {jwt("{\"exp\":\"99999999999\"}"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    // Passes the same t the tokens were built from, so a second ticking over cannot move the 60
    // and 61 cases.
    EXPECT_EQ(identity_token_usable(c.token, t), c.usable);
  }
}

class IdentityScoped : public Operations {
 protected:
  // Plays the replies in order and then repeats the last: with two, the third request takes min(2,
  // 1), the second again. At least one reply is needed, since size() - 1 would wrap on an empty
  // list.
  void answer_operation(std::vector<RObj> replies) {
    auto queue = std::make_shared<std::vector<RObj>>(std::move(replies));
    // Shared, so the count lives on after this method returns and copies of the handler advance
    // the same one.
    auto index = std::make_shared<std::size_t>(0);
    on_identity("EAAPI_GetAccountIdentity", [queue, index](const RObj&) {
      RObj r = (*queue)[std::min(*index, queue->size() - 1)];
      ++*index;
      return envelope_reply(r);
    });
  }
  RObj failed(const std::string& p2) {
    RObj r;
    r.p1 = "Fail";
    r.p2 = p2;
    return r;
  }
};

TEST_F(IdentityScoped, UsesACachedTokenAndRefreshesANearlyExpiredOne) {
  answer_refresh(active_reply());
  RObj ok;
  ok.p1 = "Success";
  answer_operation({ok});
  std::string good = jwt("{\"exp\":" + std::to_string(now() + 3600) + "}");
  client_state_lock()->identity_token = good;
  auto op = auth_operation_begin(NewSignIn::No);
  // The request passed in is empty; the call itself fills p1 with the user and p2 with the
  // identity token.
  ASSERT_TRUE(identity_jwt_for_scope(RObj{}, *op, "EAAPI_GetAccountIdentity"));
  EXPECT_EQ(identity_requests("EAAPI_RefreshSession").size(), 0u);
  EXPECT_EQ(identity_requests("EAAPI_GetAccountIdentity").back().p2, good);
  EXPECT_EQ(identity_requests("EAAPI_GetAccountIdentity").back().p1, "user-1");

  // Thirty seconds are left, under the one-minute limit, so the token is renewed before the
  // request goes out, not after a rejection.
  client_state_lock()->identity_token = jwt("{\"exp\":" + std::to_string(now() + 30) + "}");
  ASSERT_TRUE(identity_jwt_for_scope(RObj{}, *op, "EAAPI_GetAccountIdentity"));
  EXPECT_EQ(identity_requests("EAAPI_RefreshSession").size(), 1u);
  EXPECT_EQ(identity_requests("EAAPI_GetAccountIdentity").back().p2, "fresh-jwt");
  EXPECT_EQ(client_state_lock()->identity_token, "fresh-jwt");
}

TEST_F(IdentityScoped, OneRejectionWordGivesOneRefreshAndOneResend) {
  answer_refresh(active_reply());
  // The two spellings show that case is ignored. The sequence is refresh, send, "Unauthorized",
  // refresh, send, "unauthorized", and there it stops, so a service that keeps rejecting cannot
  // cause a loop.
  answer_operation({failed("Unauthorized"), failed("unauthorized")});
  auto op = auth_operation_begin(NewSignIn::No);
  auto reply = identity_jwt_for_scope(RObj{}, *op, "EAAPI_GetAccountIdentity");
  // A refusal by the service still comes back as a reply, so callers must read p1 and p2 and not
  // take a returned reply for success.
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->p2, "unauthorized");
  EXPECT_EQ(identity_requests("EAAPI_GetAccountIdentity").size(), 2u);
  // One refresh for the empty cache, one for the rejection.
  EXPECT_EQ(identity_requests("EAAPI_RefreshSession").size(), 2u);
}

TEST_F(IdentityScoped, LongerRefusalsAreReturnedWithoutRetry) {
  answer_refresh(active_reply());
  // Contains the rejection word but is not that word alone, so it counts as a final answer and
  // causes neither a refresh nor a second send.
  answer_operation({failed("unauthorized request from device")});
  auto op = auth_operation_begin(NewSignIn::No);
  auto reply = identity_jwt_for_scope(RObj{}, *op, "EAAPI_GetAccountIdentity");
  ASSERT_TRUE(reply);
  EXPECT_EQ(identity_requests("EAAPI_GetAccountIdentity").size(), 1u);
}

TEST_F(IdentityScoped, SessionRecoveryRefusesAStaleSnapshotBeforeSending) {
  auto snapshot = current_session_snapshot();
  {
    auto guard = client_state_lock();
    client_sign_out_local(guard.session());
  }
  // The same user signs in again, yet the snapshot stays stale: it is tied to one sign-in, not to
  // the user.
  sign_in("user-1", "tok-9");
  auto reply = with_session_recovery(RObj{}, snapshot, "EAAPI_GetAccountIdentity");
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().message, kSignInChanged);
  EXPECT_EQ(server().request_count(), 0u);
  // The early refusal must not leave the state marked as having a request under way.
  EXPECT_FALSE(client_state_lock()->in_flight);
}

TEST_F(IdentityScoped, NotificationCredentialIsFetchedIntoTheSession) {
  answer_refresh(active_reply());
  // Set so that the test can see it emptied: a key from before must not stay beside the newly
  // fetched token.
  client_state_lock()->zun_session_key = "old-key";
  ASSERT_TRUE(zun_credential_fetch());
  // Taken after the fetch, which needs the state itself, and held so that both fields are read
  // from one moment.
  auto guard = client_state_lock();
  EXPECT_EQ(guard->zun_session_key, "");
  EXPECT_EQ(guard->zun_identity_token, "zun-jwt");
}

}  // namespace
}  // namespace qim_app_shared::core::kd_core::native_auth
