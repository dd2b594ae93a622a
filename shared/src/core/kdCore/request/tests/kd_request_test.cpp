/*
 * Runs the request functions against a local fake server and checks both what they return and what
 * they leave behind: reachability, the offline display, the session, the update notice and the
 * cached picture. Most cases sign in, route an operation to a prepared answer, call with a fresh
 * snapshot and then read the client state. That state, the attached services and the log settings
 * are process-wide, so the order of steps within a case matters. The picture cases build on the
 * same fixture and add the connection generation.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "core/kdCore/services_silence.h"
#include "base/log.h"
#include "core/kdCore/checkpoint.h"
#include "core/kdCore/session_commit.h"
#include "core/kdCore/transport_context.h"
#include "core/kdSockets/replies.h"
#include "core/kdSockets/routing.h"
#include "core/kdSockets/transport.h"
#include "core/kdCore/request/kd_request.h"
#include "testing/client_fixtures/client_fixture.h"
#include "vantrel_app/runtime/program_entry.h"
#include "vantrel_app/runtime/startup_log.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

using tavik::testing::HttpReply;
using kd_core::BackendReachability;

// The state readers take the client state lock just for their own expression, so they can be
// called between requests, but not while a test holds a guard itself.
class KdRequest : public tavik::testing::ClientServicesTest {
 protected:
  kd_core::SessionSnapshot snap() { return kd_core::session_snapshot(kd_core::client_state_lock().session()); }
  BackendReachability reachability() { return kd_core::client_state_lock()->backend_reachability; }
  bool offline() { return kd_core::shows_offline(kd_core::client_state_lock().session()); }
  // Leaves `req` empty unless told otherwise, which is how most cases also exercise the filling in
  // of a missing operation name.
  std::string envelope(const std::string& p1, const std::string& p2,
                       std::vector<std::string> p3 = {}, const std::string& req = "") {
    RObj r;
    r.req = req;
    r.p1 = p1;
    r.p2 = p2;
    r.p3 = std::move(p3);
    return robj_encode(r).value();
  }
};

TEST_F(KdRequest, SendsTheSnapshotsCredentialsAndFillsAnEmptyReq) {
  sign_in("u-1", "tok-1");
  server().route_operation("API_GetConfig", [&](const auto&) {
    return HttpReply::json(envelope("Success", "200000"));
  });
  // The req, p1 and p2 set here are decoys that must be overwritten from the operation and the
  // snapshot; only the p3 argument may get through.
  RObj request;
  request.req = "X";
  request.p1 = "a";
  request.p2 = "b";
  request.p3 = {"arg"};
  auto reply = kd_request(snap(), request, "API_GetConfig");
  ASSERT_TRUE(reply) << reply.error().message;
  // The server's envelope had an empty `req`, so this name was filled in by the client.
  EXPECT_EQ(reply->req, "API_GetConfig");
  auto seen = server().requests("API_GetConfig");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].path, "/api/API_GetConfig");
  auto sent = robj_decode(seen[0].body);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->req, "API_GetConfig");
  EXPECT_EQ(sent->p1, "u-1");
  EXPECT_EQ(sent->p2, "tok-1");
  EXPECT_EQ(sent->p3, std::vector<std::string>{"arg"});
  EXPECT_FALSE(sent->token);
  EXPECT_EQ(reachability(), BackendReachability::Reachable);
}

TEST_F(KdRequest, EachPrefixReachesItsServicePath) {
  sign_in();
  // The service is chosen by prefix, for the HOAPI names by the part that follows as well.
  // "HOAPI_Other_Thing" matches no service and falls back to the plain "/api/" path, as do the
  // API_ operations.
  const std::pair<const char*, const char*> routes[] = {
      {"HOAPI_Auth_SignOut", "/api/auth/"},
      {"HOAPI_Directory_ListMyWorkspaces", "/api/tdirectory/"},
      {"HOAPI_Relationships_ListContacts", "/api/relationships/"},
      {"HOAPI_UserSettings_ListMySettings", "/api/usersettings/"},
      {"HOAPI_Other_Thing", "/api/"},
      {"EAAPI_GetAccount", "/api/auth/"},
      {"HAPI_ListCalendars", "/api/horlane/"},
      {"TDAPI_ListGroups", "/api/tdirectory/"},
      {"RAPI_ListRequests", "/api/relationships/"},
      {"USAPI_Get", "/api/usersettings/"},
      {"API_ProfileSmallPic", "/api/"},
  };
  for (const auto& [op, prefix] : routes) {
    SCOPED_TRACE(op);
    std::string path = std::string(prefix) + op;
    server().route(path, [&](const auto&) { return HttpReply::json(envelope("Success", "")); });
    auto reply = kd_request(snap(), RObj{}, op);
    ASSERT_TRUE(reply) << reply.error().message;
    // Counting the requests at the exact path proves the routing; the full operation name, prefix
    // included, must also be in the body.
    ASSERT_EQ(server().requests(path).size(), 1u);
    EXPECT_EQ(robj_decode(server().requests(path)[0].body)->req, op);
  }
}

TEST_F(KdRequest, StatusesAndBodiesGiveTheirErrorsAndReachability) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    // Whether a reply is returned, not whether the service agreed: a "Fail" envelope with status
    // 200 is a reply, and its caller has to look at p1.
    bool ok;
    std::string error;
    BackendReachability reach;
  };
  // Reachability follows the status alone: an undecodable 200 is a failed request from a reachable
  // backend. For an error status with an envelope, a known code such as 200002 gives its own text,
  // while "nope" falls back to the plain HTTP text.
  Case cases[] = {
      {"503 empty", 503, "", false, "API_X HTTP 503", BackendReachability::Unreachable},
      {"404 empty", 404, "", false, "API_X HTTP 404", BackendReachability::Reachable},
      {"200 empty", 200, "", false, "failed to decode API_X response JSON",
       BackendReachability::Reachable},
      {"200 not json", 200, "<html>", false, "failed to decode API_X response JSON",
       BackendReachability::Reachable},
      {"200 fail is a reply", 200, envelope("Fail", "200009"), true, "",
       BackendReachability::Reachable},
      {"500 envelope with code", 500, envelope("Fail", "200002"), false,
       "The service is temporarily unavailable. Retry shortly.", BackendReachability::Unreachable},
      {"400 envelope without code", 400, envelope("Fail", "nope"), false, "API_X HTTP 400",
       BackendReachability::Reachable},
  };
  sign_in();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().route_operation("API_X", [&](const auto&) {
      HttpReply r = HttpReply::json(c.body, c.status);
      return r;
    });
    auto reply = kd_request(snap(), RObj{}, "API_X");
    EXPECT_EQ(bool(reply), c.ok);
    if (!reply) {
      EXPECT_EQ(reply.error().message, c.error);
    }
    EXPECT_EQ(reachability(), c.reach);
    // The services answered, if only to refuse: the pages are not offline.
    EXPECT_FALSE(offline());
  }
}

TEST_F(KdRequest, RepliesNotLabelledJsonOrWithNumbersNoFieldHoldsAreInvalid) {
  // A create's answer: a success envelope, with a member a later service might add.
  const auto created = [&](const std::string& number) {
    std::string body = envelope("Success", "200000", {"e-1"}, "HAPI_CreateEvent");
    // Drops the closing brace and appends one more member, so number "1" gives an envelope ending
    // in `,"version":1}`. The member is one the envelope does not know, yet its number still has
    // to be representable.
    return body.substr(0, body.size() - 1) + R"(,"version":)" + number + "}";
  };
  struct Case {
    const char* name;
    int status;
    std::string body;
    std::string content_type;
    std::string error;  // empty: the reply is read
  };
  // Built at run time because the message contains the fake server's address.
  const std::string invalid =
      "HAPI_CreateEvent invalid reply from " + server().base_url() + "/api/horlane/HAPI_CreateEvent";
  // The integer limits are tested on both sides. 18446744073709551615 is 2^64-1 and passes, a row
  // of twenty nines does not; -9223372036854775808 is -2^63 and passes, one less does not. 1e400
  // is beyond the largest double, about 1.8e308, whereas 1e-400 merely underflows to zero and is
  // accepted. The content type is matched in any case, with parameters ignored and "+json" kinds
  // allowed.
  const Case cases[] = {
      {"good JSON labelled HTML", 200, created("1"), "text/html; charset=UTF-8", invalid},
      {"no label", 200, created("1"), "", invalid},
      {"past a double", 200, created("1e400"), "application/json", invalid},
      {"past 64 bits", 200, created("99999999999999999999"), "application/json", invalid},
      {"below -2^63", 200, created("-9223372036854775809"), "application/json", invalid},
      {"JSON with parameters", 200, created("1"), "Application/JSON ; charset=utf-8", ""},
      {"a JSON kind", 200, created("1"), "application/problem+json", ""},
      {"largest unsigned", 200, created("18446744073709551615"), "application/json", ""},
      {"smallest signed", 200, created("-9223372036854775808"), "application/json", ""},
      {"rounds to zero", 200, created("[1e-400,1.5e308]"), "application/json", ""},
      {"an error page is its status", 502, "<html>{}</html>", "text/html", "HAPI_CreateEvent HTTP 502"},
  };
  sign_in();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().route_operation("HAPI_CreateEvent", [&](const auto&) {
      HttpReply r = HttpReply::json(c.body, c.status);
      r.content_type = c.content_type;
      return r;
    });
    auto reply = kd_request(snap(), RObj{}, "HAPI_CreateEvent");
    // Folds both outcomes into one comparison: a reply counts as the empty error text, so an
    // unexpected success fails here just like a wrong message.
    EXPECT_EQ(reply ? std::string() : reply.error().message, c.error);
    if (reply) EXPECT_EQ(reply->p3, std::vector<std::string>{"e-1"});
    if (!reply && c.error == invalid) {
      EXPECT_TRUE(reply.error().cause.starts_with("invalid reply: ")) << reply.error().cause;
    }
  }
}

// Counts the lines of `log` that hold `text`.
std::size_t lines_with(const std::string& log, const std::string& text) {
  // Counts occurrences, so `text` should be something that a log line holds at most once.
  std::size_t n = 0;
  for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
  return n;
}

TEST_F(KdRequest, TracingWritesEachRequestToTheStartUpLogWithItsSecretsHidden) {
  // A writable array, because `mkdtemp` replaces the X characters in place.
  char folder[] = "/tmp/kd-trace-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const char* kept = std::getenv("LOCALAPPDATA");
  // The value is copied because changing the environment may invalidate the pointer from `getenv`.
  // Afterwards `kept` serves only to tell whether the variable was set at all, so that it is put
  // back or removed accordingly.
  const std::string before = kept ? kept : "";
  ::setenv("LOCALAPPDATA", folder, 1);
  ::setenv("TAVIKCAL_TRACE_REQUESTS", "1", 1);
  sign_in("u-1", "secret-token");
  server().route_operation("API_X", [&](const auto&) { return HttpReply::json(envelope("Success", "200000")); });
  // As the application starts: the process logger first, then the switches.
  // The start-up also installs the process's fatal and terminate reports,
  // which are put back below so that later cases die with their own message.
  const int status = qim::vantrel_app::runtime::program_entry([&](auto) -> qim::Result<void> {
    // Has to run inside the entry function, after the process logger is installed, and after the
    // variable was set above.
    apply_request_tracing();
    RObj request;
    request.p3 = {"visible"};
    EXPECT_TRUE(kd_request(snap(), request, "API_X"));
    // A client that builds its own envelope and posts it, as the calendar,
    // wellbeing, settings and identity clients do, is traced the same way.
    RObj own;
    own.req = "HAPI_CreateEvent";
    own.p1 = "u-1";
    own.p2 = "secret-token";
    own.p3 = {"Dentist"};
    EXPECT_TRUE(kd_post(*backend_config(), kd_build_url(backend_config()->base_url, "HAPI_CreateEvent").value(),
                        robj_encode(own).value()));
    return {};
  });
  std::ifstream file(qim::vantrel_app::runtime::startup_log_path());
  const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ::unsetenv("TAVIKCAL_TRACE_REQUESTS");
  // With the variable now unset, this switches tracing off again for the cases that follow.
  apply_request_tracing();
  qim::vantrel_app::runtime::reset_program_entry_state_for_tests();
  if (kept) ::setenv("LOCALAPPDATA", before.c_str(), 1); else ::unsetenv("LOCALAPPDATA");
  std::filesystem::remove_all(folder);

  EXPECT_EQ(status, 0) << "a traced request is no failure of the run";
  // The user id and the arguments stay readable in the trace; only the session token in p2 is
  // replaced.
  const std::string traced =
      "DEBUG qim_app_shared::core::kd_sockets: API_X request "
      R"({"req":"API_X","p1":"u-1","p2":"[redacted]","p3":["visible"])";
  EXPECT_NE(log.find(traced), std::string::npos) << log;
  // Exactly one line: a request made through `kd_request` also passes through `kd_post` and must
  // not be traced twice.
  EXPECT_EQ(lines_with(log, "API_X request "), 1u) << log;
  EXPECT_EQ(lines_with(log, "HAPI_CreateEvent request "), 1u) << log;
  EXPECT_NE(log.find(R"({"req":"HAPI_CreateEvent","p1":"u-1","p2":"[redacted]","p3":["Dentist"])"), std::string::npos)
      << log;
  // Searches the whole log, so the token may not appear in any other record either.
  EXPECT_EQ(log.find("secret-token"), std::string::npos);
}

TEST_F(KdRequest, InvalidSessionEndsOnlyTheSessionThatSentIt) {
  sign_in("u-1", "tok-1");
  // Taken before the second sign-in, so the first request carries "tok-1" while the session
  // already holds "tok-2". The rejection names "tok-1", which no longer matches, and the newer
  // session survives.
  auto old = snap();
  server().route_operation("API_X", [&](const auto&) {
    return HttpReply::json(envelope("Fail", "200003"));
  });
  // A newer sign-in happened since the snapshot was taken: nothing changes.
  sign_in("u-1", "tok-2");
  auto reply = kd_request(old, RObj{}, "API_X");
  // The status is 200, so the refusal arrives as a reply even though it is about the session.
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->p2, "200003");
  EXPECT_EQ(kd_core::client_state_lock()->session_token, "tok-2");
  // The signed-in credentials themselves: signed out.
  reply = kd_request(snap(), RObj{}, "API_X");
  ASSERT_TRUE(reply);
  EXPECT_EQ(kd_core::client_state_lock()->user_uuid, "");
}

// A pending account has no service token yet; a request it sends answered
// "session invalid" says nothing about its identity credentials.
TEST_F(KdRequest, AnInvalidSessionAnswerWithoutATokenChangesNothingStored) {
  sign_in("u-1", "");
  kd_core::Checkpoint checkpoint;
  checkpoint.user_uuid = "u-1";
  checkpoint.refresh_token = "refresh-1";
  ASSERT_TRUE(checkpoint.save());
  kd_core::client_state_lock()->checkpoint = checkpoint;
  // Read back before the request, so that the stored form itself is compared afterwards and a
  // rewrite with other content would show.
  const auto stored = m_storage->read(kd_core::kCheckpointKey).value();
  server().route_operation("API_X", [&](const auto&) { return HttpReply::json(envelope("Fail", "200003")); });

  ASSERT_TRUE(kd_request(snap(), RObj{}, "API_X"));
  EXPECT_EQ(m_storage->read(kd_core::kCheckpointKey).value(), stored);
  // The copy in memory is checked as well as the stored one: no notice is shown and the user stays
  // known.
  auto guard = kd_core::client_state_lock();
  EXPECT_EQ(guard->checkpoint, checkpoint);
  EXPECT_EQ(guard->notice, "");
  EXPECT_EQ(guard->user_uuid, "u-1");
}

TEST_F(KdRequest, UnauthorizedEnvelopeGivesTheCodeTextAndEndsTheSession) {
  sign_in("u-1", "tok-1");
  server().route_operation("API_X", [&](const auto&) {
    return HttpReply::json(envelope("Fail", "210232"), 401);
  });
  // With status 401 the same kind of refusal is a failure instead of a reply. The session must end
  // on this path too, and the message comes from the code, not from the HTTP status.
  auto reply = kd_request(snap(), RObj{}, "API_X");
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().message, "Your session is invalid or expired. Sign in again.");
  EXPECT_EQ(kd_core::client_state_lock()->user_uuid, "");
}

TEST_F(KdRequest, UpdateRequiredIsNotedWhateverTheStatus) {
  sign_in();
  // Clears a notice that an earlier case may have left, so the one read in the loop comes from the
  // request just made.
  take_update_required_notice();
  // The two statuses take different paths, 200 through the returned reply and 426 through the
  // failure, and each has to note the version from p3.
  for (int status : {200, 426}) {
    server().route_operation("API_X", [&](const auto&) {
      return HttpReply::json(envelope("Fail", "200014", {"2.9.0"}), status);
    });
    // The reply is a failure by design; only the notice it leaves is checked.
    qim::ignore_result(kd_request(snap(), RObj{}, "API_X"));
    EXPECT_EQ(take_update_required_notice(), UpdateRequired{"2.9.0"});
  }
}

TEST_F(KdRequest, TransportFailuresAreClassified) {
  sign_in();
  // Nothing is expected to listen on port 1 of the local host, so the connection is refused at
  // once.
  auto closed = std::make_shared<const BackendConfig>(BackendConfig{"http://127.0.0.1:1", std::chrono::seconds(5)});
  RObj request;
  request.p1 = "u";
  request.p2 = "t";
  auto refused = kd_request_send(request, *closed, "API_X");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "API_X HTTP POST failed for http://127.0.0.1:1/api/API_X");
  EXPECT_EQ(reachability(), BackendReachability::NetworkFailure);
  EXPECT_TRUE(offline()) << "a refused connection leaves the signed-in pages online";

  server().route_operation("API_Slow", [](const auto&) { return HttpReply::json("{}"); });
  server().set_behaviour("API_Slow", {.delay = std::chrono::milliseconds(2000)});
  // The answer is delayed by 2000 ms and the client gives up after 200 ms. A time-out is not a
  // network failure, hence `Unreachable` below and not `NetworkFailure`.
  BackendConfig quick{server().base_url(), std::chrono::milliseconds(200)};
  ASSERT_FALSE(kd_request_send(request, quick, "API_Slow"));
  EXPECT_EQ(reachability(), BackendReachability::Unreachable);
  EXPECT_TRUE(offline()) << "an answer that never came leaves the signed-in pages online";
  // The next answer, whatever it says, ends it.
  server().route_operation("API_X", [](const auto&) { return HttpReply::json("", 503); });
  // A 503 keeps the backend `Unreachable` but is an answer, and an answer is what ends the offline
  // display.
  ASSERT_FALSE(kd_request(snap(), RObj{}, "API_X"));
  EXPECT_FALSE(offline()) << "the services answered again and the pages still say offline";
  // Without a session there are no pages to mark.
  ASSERT_FALSE(kd_request_send(request, *closed, "API_X"));
  kd_core::client_state_lock()->session_token.clear();
  EXPECT_FALSE(offline());
  sign_in();

  // Without attached services the post fails before any connection. The error text contains the
  // word "network", which is what classifies it as `NetworkFailure`.
  attach_runtime_services(nullptr);
  auto none = kd_request(snap(), RObj{}, "API_X");
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().message, "API_X QIM runtime network service is unavailable");
  EXPECT_EQ(reachability(), BackendReachability::NetworkFailure);
}

TEST(ClassifyTransportError, TimeoutsWinOverConnectWords) {
  // Contains both "connect" and "Timeout", so it passes only while time-outs are looked for first.
  // The words sit in the cause here, which shows that the message is not the only text searched.
  EXPECT_EQ(classify_transport_error(qim::Error("x", std::nullopt, "connect error: Timeout was reached")),
            TransportErrorClass::Other);
  EXPECT_EQ(classify_transport_error(qim::Error("x", std::nullopt, "DNS error")),
            TransportErrorClass::Network);
  EXPECT_EQ(classify_transport_error(qim::Error("failed to decode JSON")), TransportErrorClass::Other);
}

// For a login, the first p3 entry is the identifier and stays readable, while the second, the
// token inside the p4 row, p2 and the envelope token must be gone.
TEST(RequestTrace, HidesSecrets) {
  RObj r;
  r.p1 = "user";
  r.p2 = "session-token";
  r.p3 = {"person@example.org", "hunter2"};
  r.p4 = {{"tavik-identity", "tavik-identity", "jwt-secret", "3600"}};
  r.token = "tok";
  std::string text = redacted_request_text(r, "EAAPI_Login");
  // The last one is searched with its quotes, because a bare "tok" is also part of the word
  // "token".
  for (const char* secret : {"session-token", "hunter2", "jwt-secret", "\"tok\""}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  }
  EXPECT_NE(text.find("person@example.org"), std::string::npos);
}

class PictureRefresh : public KdRequest {
 protected:
  // The `req` is set because the refresh ignores a reply that carries another operation's name.
  RObj picture(const std::string& marker) {
    RObj r;
    r.req = "API_ProfileSmallPic";
    r.p1 = "Success";
    r.p3 = {marker};
    return r;
  }
  void answer(const std::string& p1, const std::string& marker) {
    // Captures the strings by copy: the handler runs when the request comes in, long after
    // `answer` has returned. Calling `answer` again changes what later requests get.
    server().route_operation("API_ProfileSmallPic", [=, this](const auto&) {
      RObj r = picture(marker);
      r.p1 = p1;
      return HttpReply::json(robj_encode(r).value());
    });
  }
  std::uint64_t generation() { return kd_core::transport_lock()->connection_generation; }
};

TEST_F(PictureRefresh, ComparesAndReplaces) {
  sign_in();
  auto s = snap();
  // A failed refresh clears the picture it started with.
  kd_core::client_state_lock()->profile_small_pic_reply = picture("old");
  answer("Fail", "");
  // Called directly, so it has finished when it returns and the cache can be checked without
  // polling.
  profile_small_pic_refresh(generation(), s, s.sign_in_generation, picture("old"));
  EXPECT_FALSE(kd_core::client_state_lock()->profile_small_pic_reply);
  // Filling an empty cache.
  answer("Success", "new");
  profile_small_pic_refresh(generation(), s, s.sign_in_generation, std::nullopt);
  EXPECT_EQ(kd_core::client_state_lock()->profile_small_pic_reply->p3[0], "new");
  // Another refresh replaced the picture meanwhile: left alone.
  answer("Fail", "");
  // The refusal would clear the cache, but this refresh started with "old" while "new" is cached,
  // so the comparison fails and the picture stays.
  profile_small_pic_refresh(generation(), s, s.sign_in_generation, picture("old"));
  EXPECT_EQ(kd_core::client_state_lock()->profile_small_pic_reply->p3[0], "new");
  // An outdated connection changes nothing.
  profile_small_pic_refresh(generation() + 1, s, s.sign_in_generation, picture("new"));
  // The answer is still "Fail" and the picture started with equals the cached one, so only the
  // wrong generation keeps the cache from being cleared.
  EXPECT_TRUE(kd_core::client_state_lock()->profile_small_pic_reply);
}

TEST_F(PictureRefresh, AuthenticationMarksTheConnectionAndFetchesThePicture) {
  sign_in();
  answer("Success", "first");
  auto g = generation();
  // A non-zero count, so that the reset to 0 is visible below.
  kd_core::transport_lock()->reconnect_attempts = 4;
  realtime_on_authenticated(g, "key-1");
  EXPECT_EQ(kd_core::transport_lock()->connection_status, kd_core::ConnectionStatus::Authenticated);
  EXPECT_EQ(kd_core::transport_lock()->reconnect_attempts, 0u);
  EXPECT_EQ(kd_core::transport_lock()->issued_session_key, "key-1");
  EXPECT_EQ(reachability(), BackendReachability::Reachable);
  // The state checked above is set before the call returns, but the picture is fetched by a
  // spawned task, so it has to be polled for against the real clock.
  const auto wait_end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!kd_core::client_state_lock()->profile_small_pic_reply && std::chrono::steady_clock::now() < wait_end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Stops the test if the wait ran out; the next line would otherwise dereference an empty
  // optional.
  ASSERT_TRUE(kd_core::client_state_lock()->profile_small_pic_reply);
  EXPECT_EQ(kd_core::client_state_lock()->profile_small_pic_reply->p3[0], "first");
}

}  // namespace
}  // namespace qim_app_shared::core::kd_sockets
