/*
 * Tests the notification-service client and the sign-out task against a local test server. The
 * first fixture signs in and stores a session key in the shared client state; the second builds on
 * it and runs the sign-out task on the test's own thread. The sign-out tests check three things:
 * what was sent, which note the user gets, and what is left in memory and in storage. A local
 * sign-out must follow in each outcome, unless a newer sign-in has taken the session's place.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/kdCore/checkpoint.h"
#include "core/kdCore/persisted_session.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdCore/request/kd_request.h"
#include "core/zun/client/sign_out.h"
#include "core/zun/client/zun_client.h"
#include "testing/client_fixtures/address_secrets.h"
#include "testing/client_fixtures/client_fixture.h"

namespace qim_app_shared::core::zun::client {
namespace {

using kd_sockets::RObj;
using tavik::testing::HttpReply;

class Zun : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    sign_in("user-1", "tok-1");
    // The surrounding spaces are deliberate: the credentials must come back trimmed, as "key-1".
    kd_core::client_state_lock()->zun_session_key = " key-1 ";
  }
  // The temporary lock lives until the end of the full expression, so the snapshot is taken while
  // the state is still held.
  kd_core::SessionSnapshot snap() { return kd_core::session_snapshot(kd_core::client_state_lock().session()); }
  RObj reply(std::string req, std::string p1, std::string p2 = "") {
    RObj r;
    r.req = std::move(req);
    r.p1 = std::move(p1);
    r.p2 = std::move(p2);
    return r;
  }
};

TEST_F(Zun, SendsTheSessionKeyAndReadsReplies) {
  auto key = zun_session_credentials();
  ASSERT_TRUE(key);
  EXPECT_EQ(*key, "key-1");
  struct Case {
    const char* name;
    HttpReply answer;
    std::string error;
  };
  // The 404 carries a readable envelope, so its p2 becomes the error. The 401 and 503 fail on the
  // status alone, before their bodies are decoded. The HTML body arrives with an accepted status
  // and fails at decoding.
  Case cases[] = {
      {"SUCCESS in capitals", envelope_reply(reply("ZUNAPI_ListNotifications", "SUCCESS")), ""},
      {"404 with a Fail envelope", envelope_reply(reply("", "Fail", "not here"), 404), "not here"},
      {"401", HttpReply::json("{}", 401), "HTTP 401"},
      {"503", HttpReply::json("{}", 503), "HTTP 503"},
      {"not an envelope", HttpReply::json("<html>"), "Zun response was invalid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    on_identity("ZUNAPI_ListNotifications", [&](const RObj&) { return c.answer; });
    auto r = zun_call("ZUNAPI_ListNotifications", {"0", "20"}, *key);
    EXPECT_EQ(r ? std::string() : r.error().message, c.error);
  }
  // Each round sends the same request, so looking at the last one is enough. Arguments travel in
  // p3, and p1 stays empty on the way out.
  auto seen = server().requests("/api").back();
  EXPECT_EQ(seen.header("authorization"), "ZunSession key-1");
  auto sent = kd_sockets::robj_decode(seen.body).value();
  EXPECT_EQ(sent.p3, (std::vector<std::string>{"0", "20"}));
  EXPECT_EQ(sent.p1, "");
}

TEST_F(Zun, KeysThatCouldForgeHeadersAreRefused) {
  // Trimming touches only the ends, so the line break in the middle survives it and has to be
  // caught by the separate check.
  kd_core::client_state_lock()->zun_session_key = "key\r\nX-Admin: 1";
  EXPECT_EQ(zun_session_credentials().error().message,
            "Zun notifications require a signed-in Zun session");
  // zun_call does not trim, so even a trailing line break is refused here. The request count of
  // zero shows that both refusals happen before anything is sent.
  EXPECT_FALSE(zun_call("ZUNAPI_ListNotifications", {}, "k\n"));
  EXPECT_EQ(server().request_count(), 0u);
}

TEST_F(Zun, ErrorsShowNoUserInfoOrQueryOfTheAddress) {
  const std::string address = tavik::testing::kAddressWithSecrets;
  // Both the service addresses and the backend configuration get the address with secrets, because
  // the two calls below take their target from different settings.
  kd_sockets::set_service_addresses({address, address, address});
  kd_sockets::transport_set_backend_config(std::make_shared<const kd_sockets::BackendConfig>(
      kd_sockets::BackendConfig{address, std::chrono::seconds(5)}));
  // Both calls are made while this array is built; the loop only inspects their errors.
  const std::pair<const char*, qim::Result<RObj>> calls[] = {
      {"notification service", zun_call("ZUNAPI_ListNotifications", {}, "key-1")},
      {"routed service", kd_sockets::kd_request(snap(), RObj{}, "API_ProfileBasic")},
  };
  for (const auto& [name, reply] : calls) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(reply);
    EXPECT_TRUE(tavik::testing::shows_no_address_secret(reply.error()));
  }
}

class SignOut : public Zun {
 protected:
  std::shared_ptr<SignOutSlot> slot = std::make_shared<SignOutSlot>();
  // The task blocks and runs on this thread, so the slot already holds its result when it returns.
  // The value from start is handed to the task as the slot generation it works for.
  client_task::TaskResult<SignOutDone> run() {
    auto g = slot->start("Signing out…");
    sign_out_task(snap(), slot, *g);
    return *slot->result();
  }
  void answer_sign_out(RObj r) {
    // The reply is captured by value because the handler runs after this helper has returned.
    server().route_operation("HOAPI_Auth_SignOut", [r](const auto&) { return envelope_reply(r); });
  }
};

TEST_F(SignOut, UnregistersPushSignsOutAtTheServiceThenHere) {
  // The push service answers Fail on purpose: a failed unregistration must neither stop the
  // sign-out nor put anything in the note.
  on_identity("ZUNAPI_UnregisterPush", [this](const RObj&) { return envelope_reply(reply("", "Fail", "x")); });
  answer_sign_out(reply("HOAPI_Auth_SignOut", "Success"));
  auto outcome = run();
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->note, "");
  EXPECT_EQ(kd_core::client_state_lock()->user_uuid, "");
  EXPECT_EQ(identity_requests("ZUNAPI_UnregisterPush").size(), 1u);
  // The request identifies the session by the user in p1 and the token in p2, both taken from the
  // snapshot made before the local state was cleared.
  auto sent = kd_sockets::robj_decode(server().requests("HOAPI_Auth_SignOut")[0].body).value();
  EXPECT_EQ(sent.p1, "user-1");
  EXPECT_EQ(sent.p2, "tok-1");
  EXPECT_EQ(sent.p3[0].size(), 36u);
}

TEST_F(SignOut, WithoutAKeyTheSignOutIsStillSent) {
  // Without a key there are no credentials for the notification service, so unregistering is
  // skipped and only the identity service is called.
  kd_core::client_state_lock()->zun_session_key = "";
  answer_sign_out(reply("HOAPI_Auth_SignOut", "Success"));
  run();
  EXPECT_EQ(server().request_count("HOAPI_Auth_SignOut"), 1u);
  EXPECT_EQ(identity_requests("ZUNAPI_UnregisterPush").size(), 0u);
}

// Whatever the service answers, the session on this device ends and no
// refresh token stays behind; the note tells when the service's session may
// still be open.
TEST_F(SignOut, EveryUnconfirmedSignOutStillEndsTheSessionHere) {
  struct Case {
    const char* name;
    RObj answer;
    int status;
    tavik::testing::RouteBehaviour behaviour;
    const char* note;
  };
  const RObj invalid = reply("HOAPI_Auth_SignOut", "Fail", "200003");
  const RObj done = reply("HOAPI_Auth_SignOut", "Success");
  // The note depends on whether any answer began to arrive. An error status, a reply naming
  // another operation and a reply cut after its headers all count as not confirmed; only the
  // dropped connection counts as unreachable.
  const Case cases[] = {
      {"session already invalid", invalid, 200, {}, kServerDidNotConfirmNote},
      {"session already invalid, 401", invalid, 401, {}, kServerDidNotConfirmNote},
      {"server error", done, 200, {.status = 500}, kServerDidNotConfirmNote},
      {"success for another operation", reply("HOAPI_Auth_Other", "Success"), 200, {}, kServerDidNotConfirmNote},
      {"answer cut after its headers", done, 200, {.cut_after_headers = true}, kServerDidNotConfirmNote},
      {"no answer", done, 200, {.drop_connection = true}, kServerUnreachableNote},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous round ended the session, so each round has to sign in again and restore the
    // tokens and stored entries it expects to see removed.
    sign_in("user-1", "tok-1");
    kd_core::Checkpoint checkpoint;
    checkpoint.user_uuid = "user-1";
    checkpoint.refresh_token = "refresh-1";
    checkpoint.progress = kd_core::CheckpointProgress::Ready;
    // The checkpoint is put both in storage and in the client state, since sign-out has to clear
    // each of them.
    ASSERT_TRUE(checkpoint.save());
    ASSERT_TRUE(m_storage->write(kd_core::kSessionKey, "stored session"));
    {
      // The block releases the state lock before run is called, because snap takes the same lock.
      auto guard = kd_core::client_state_lock();
      guard->checkpoint = checkpoint;
      guard->identity_refresh_token = "refresh-1";
    }
    server().route_operation("HOAPI_Auth_SignOut",
                             [&](const auto&) { return envelope_reply(c.answer, c.status); });
    server().set_behaviour("HOAPI_Auth_SignOut", c.behaviour);

    auto outcome = run();
    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    EXPECT_EQ(outcome->note, c.note);
    {
      auto guard = kd_core::client_state_lock();
      EXPECT_EQ(guard->user_uuid, "");
      EXPECT_EQ(guard->identity_refresh_token, "");
      EXPECT_FALSE(guard->checkpoint.has_value());
    }
    // The value call insists that the read itself succeeded; the empty optional then means that
    // the entry is absent, not that storage failed.
    EXPECT_EQ(m_storage->read(kd_core::kCheckpointKey).value(), std::nullopt);
    EXPECT_EQ(m_storage->read(kd_core::kSessionKey).value(), std::nullopt);
    // Cleared so that a dropped or cut connection does not carry over into the next case.
    server().clear_behaviour("HOAPI_Auth_SignOut");
  }
}

TEST_F(SignOut, AnUnreachableServerStillSignsOutHere) {
  // Nothing is expected to listen on loopback port 1, so the connection fails without any reply
  // and the unreachable note applies.
  kd_sockets::transport_set_backend_config(std::make_shared<const kd_sockets::BackendConfig>(
      kd_sockets::BackendConfig{"http://127.0.0.1:1", std::chrono::seconds(5)}));
  auto outcome = run();
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->note, kServerUnreachableNote);
  EXPECT_EQ(kd_core::client_state_lock()->user_uuid, "");
}

TEST_F(SignOut, ANewerSignInIsKept) {
  // Simulates a new sign-in while the sign-out request is in flight. The handler raises the
  // generation past the one in the snapshot, so the task must leave the newer session alone. It
  // also takes the state lock, which works only if the task does not hold that lock while waiting
  // for the reply.
  server().route_operation("HOAPI_Auth_SignOut", [this](const auto&) {
    auto guard = kd_core::client_state_lock();
    ++guard->sign_in_generation;
    guard->session_token = "tok-2";
    return envelope_reply(reply("HOAPI_Auth_SignOut", "Success"));
  });
  run();
  EXPECT_EQ(kd_core::client_state_lock()->session_token, "tok-2");
}

}  // namespace
}  // namespace qim_app_shared::core::zun::client
