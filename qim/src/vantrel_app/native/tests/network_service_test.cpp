/*
 * Runs the HTTP client against a fake server, and for TLS against a front placed before that
 * server, and checks both the caller's result and what arrived on the wire. A test registers a
 * route, builds a request, runs its future with block_on or start, then reads the requests the
 * fake recorded. Failures come back as values: a message saying what failed and a cause with the
 * detail, while an HTTP error status is an ordinary reply. The fixtures share one server and one
 * plain client per test; derived ones add held requests or a client that trusts a CA made for the
 * test.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <future>

#include <gtest/gtest.h>

#include "testing/fake_services/fake_server.h"
#include "testing/fake_tls/tls_front.h"
#include "vantrel_app/native/network_service.h"
#include "vantrel_app/native/tests/temp_env.h"

namespace qim::vantrel_app::native {
namespace {

using namespace std::chrono_literals;
using tavik::testing::FakeServer;
using tavik::testing::HttpReply;
using tavik::testing::HttpRequestRecord;
using tavik::testing::RouteBehaviour;

// Counts header lines instead of looking up a value, so a test can tell a header that is absent
// (0) from one that arrived empty, and can notice one sent twice. `lower_name` must already be in
// lower case, because only the received names are folded.
std::size_t count_named(const HttpRequestRecord& r, const std::string& lower_name) {
  std::size_t n = 0;
  for (const auto& [name, value] : r.header_lines) {
    std::string l = name;
    // The cast to unsigned char comes first because std::tolower is undefined for negative values
    // other than EOF, and a plain char above 0x7f may be negative.
    for (auto& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    n += l == lower_name;
  }
  return n;
}

// gtest constructs the fixture anew for each test, so routes, request counts and the client start
// fresh and no test sees another's requests.
class NetworkServiceTest : public ::testing::Test {
 protected:
  std::string url(const std::string& path) { return m_fake.base_url() + path; }

  // Declared before the client, so it is destroyed after it: members go in reverse order, and the
  // server is still there while the client winds down.
  FakeServer m_fake;
  std::shared_ptr<NetworkService> m_net = make_network_service();
};

TEST_F(NetworkServiceTest, JsonRequestSendsMethodBodyAndCleanedHeaders) {
  // The route wraps the received body and answers 201 instead of the usual 200, so the reply
  // proves both directions: "{}" goes out and {"got":"{}"} comes back.
  m_fake.route("/api/echo", [](const HttpRequestRecord& r) { return HttpReply::json("{\"got\":\"" + r.body + "\"}", 201); });
  // Nearly every part carries surrounding white space: "POST " must arrive as POST and "\nBearer
  // abc\n" as "Bearer abc". The entry with a blank name must not fail the request, and X-Empty,
  // blank once trimmed, must not be sent at all.
  auto pending = m_net->json_request(HttpRequest{
      .method = "POST ",
      .url = url("/api/echo"),
      .headers = {{" Authorization ", "\nBearer abc\n"}, {"   ", "dropped"}, {"X-Empty", " \t"}, {"X-Trace", "1"}},
      .body = "{}",
  });
  EXPECT_EQ(m_fake.request_count(), 0u) << "nothing is sent before the future is started";
  auto reply = block_on(std::move(pending));
  ASSERT_TRUE(reply) << reply.error().message << ": " << reply.error().cause;
  EXPECT_EQ(reply->status, 201);
  EXPECT_EQ(reply->body, "{\"got\":\"{}\"}");
  // A header the server did not send is nullopt, which a caller can tell from an empty value.
  EXPECT_EQ(reply->retry_after, std::nullopt);

  // at() throws when nothing was recorded, which gtest reports as a failure, where operator[]
  // would read past the end.
  const auto seen = m_fake.requests("/api/echo").at(0);
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.body, "{}");
  // The request named no content type, so this value is the JSON request's own default.
  EXPECT_EQ(seen.header("content-type"), "application/json; charset=UTF-8");
  EXPECT_EQ(seen.header("authorization"), "Bearer abc");
  EXPECT_EQ(seen.header("x-trace"), "1");
  EXPECT_EQ(count_named(seen, "x-empty"), 0u);
}

TEST_F(NetworkServiceTest, ACallersContentTypeReplacesTheDefault) {
  m_fake.route("/t", [](const HttpRequestRecord&) { return HttpReply::json("{}"); });
  ASSERT_TRUE(block_on(m_net->json_request(
      HttpRequest{.method = "POST", .url = url("/t"), .headers = {{"Content-Type", "application/merge-patch+json"}}})));
  const auto seen = m_fake.requests("/t").at(0);
  // The count matters as much as the value: adding the caller's header beside the default would
  // send two lines, and a lookup by name might still return the expected one.
  EXPECT_EQ(count_named(seen, "content-type"), 1u);
  EXPECT_EQ(seen.header("content-type"), "application/merge-patch+json");
}

// Each row must come back as an error with exactly this message. The message is the caller's only
// view of what was wrong, so its form is part of the contract.
TEST_F(NetworkServiceTest, BadInputFailsBeforeAnythingIsSent) {
  struct Case {
    HttpRequest request;
    std::string message;
  };
  // The rows show how messages are built. A bad value is reported under the header's lower-case
  // name, a bad name as it was given. A line break inside a value is refused, although one at its
  // ends is trimmed. The query is cut from a reported address, so "?token=secret" does not end up
  // in the message.
  const Case cases[] = {
      {{.method = "POST", .url = url("/x"), .headers = {{"X-Token", "abc\ndef"}}}, "invalid HTTP header value for x-token"},
      {{.method = "POST", .url = url("/x"), .headers = {{"X-Ctl", "a\x7f"}}}, "invalid HTTP header value for x-ctl"},
      {{.method = "POST", .url = url("/x"), .headers = {{"Bad Name", "v"}}}, "invalid HTTP header name: Bad Name"},
      {{.method = "", .url = url("/x")}, "invalid HTTP method: "},
      {{.method = "PO ST", .url = url("/x")}, "invalid HTTP method: PO ST"},
      {{.method = "POST", .url = "not a url"}, "HTTP JSON request failed for not a url"},
      {{.method = "POST", .url = "http://example.com/api?token=secret"}, "HTTP JSON request failed for http://example.com/api"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    auto reply = block_on(m_net->json_request(c.request));
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error().message, c.message);
  }
  EXPECT_EQ(m_fake.request_count(), 0u);
}

// A 503 or a 302 makes the result true, so callers must look at the status and not only at whether
// a reply came.
TEST_F(NetworkServiceTest, ErrorStatusesAreRepliesAndCarryRetryAfter) {
  m_fake.route("/busy", [](const HttpRequestRecord&) {
    HttpReply r = HttpReply::json("{\"error\":\"busy\"}", 503);
    r.headers = {{"Retry-After", "120"}};
    return r;
  });
  m_fake.route("/moved", [](const HttpRequestRecord&) {
    HttpReply r = HttpReply::json("", 302);
    r.headers = {{"Location", "/elsewhere"}};
    return r;
  });
  auto busy = block_on(m_net->json_request(HttpRequest{.method = "POST", .url = url("/busy")}));
  ASSERT_TRUE(busy);
  EXPECT_EQ(busy->status, 503);
  EXPECT_EQ(busy->body, "{\"error\":\"busy\"}");
  // Handed over as text: HTTP allows either a number of seconds or a date here, so interpreting it
  // is left to the caller.
  EXPECT_EQ(busy->retry_after, "120");

  // A redirect is handed back, never followed.
  auto moved = block_on(m_net->byte_request(HttpBytesRequest{.url = url("/moved")}));
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->status, 302);
  EXPECT_EQ(m_fake.request_count("/elsewhere"), 0u);
}

TEST_F(NetworkServiceTest, TextBodiesReplaceMalformedBytesAndByteBodiesKeepThem) {
  // The length is given because the bytes include NULs, where the plain constructor would stop. It
  // is 3 for "ok ", 2 malformed bytes, 4 for " end", the written \0 and the literal's own
  // terminator: 11.
  const std::string raw = std::string("ok \xff\xfe end\0", 11);
  m_fake.route("/blob", [&](const HttpRequestRecord&) { return HttpReply::json(raw); });
  auto text = block_on(m_net->json_request(HttpRequest{.method = "POST", .url = url("/blob")}));
  ASSERT_TRUE(text);
  // Each malformed byte becomes its own U+FFFD, which takes three bytes in UTF-8, so 11 - 2 + 2 *
  // 3 = 15. The NULs pass through unchanged.
  EXPECT_EQ(text->body, std::string("ok \xEF\xBF\xBD\xEF\xBF\xBD end\0", 15));
  auto upload = block_on(m_net->byte_upload(HttpRequest{.method = "PUT", .url = url("/blob"), .body = "payload"}));
  ASSERT_TRUE(upload);
  // An upload's reply is decoded as text just like a JSON reply; of the three request kinds,
  // byte_request is the one that returns the raw bytes.
  EXPECT_EQ(upload->body, text->body);
  auto bytes = block_on(m_net->byte_request(HttpBytesRequest{.url = url("/blob")}));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->body, raw);

  const auto seen = m_fake.requests("/blob");
  // The three requests were waited for one after another, so the list is in sending order: JSON,
  // upload, bytes. The size is asserted because the lines below index into it.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].method, "PUT");
  EXPECT_EQ(seen[1].body, "payload");
  // Unlike json_request, byte_upload adds no content type of its own; a caller that needs one must
  // pass it.
  EXPECT_EQ(count_named(seen[1], "content-type"), 0u);
  EXPECT_EQ(seen[2].method, "GET");
  EXPECT_EQ(seen[2].body, "");
}

/// The network threads still serving. A thread that has ended can stay
/// listed for a moment after its join returns, still running its exit; a
/// thread that serves a client waits in its poll between transfers. So only
/// threads that sleep (state S) and still hold their memory are counted.
std::size_t network_threads() {
  std::size_t n = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    // A thread can end between being listed and being read. Its file then fails to open, the name
    // stays empty, and the thread is skipped by the comparison below.
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    // The directory lists all threads of the process, so the client's are picked out by their
    // name.
    if (name != "qim-http") continue;
    std::ifstream stat_file(task.path() / "stat");
    std::string stat;
    std::getline(stat_file, stat);
    // The name stands in parentheses and may itself hold blanks or parentheses, so the fields are
    // counted from the last ')' and not by splitting the whole line.
    const auto name_end = stat.rfind(')');
    if (name_end == std::string::npos) continue;  // gone meanwhile
    // The fields after the name's closing parenthesis start at the third;
    // the virtual size is the 23rd.
    std::istringstream rest(stat.substr(name_end + 1));
    // Split at white space into a list that starts with the line's third field: fields[0] is the
    // state, and field 23 is fields[20], since 23 - 3 = 20.
    std::vector<std::string> fields{std::istream_iterator<std::string>(rest), std::istream_iterator<std::string>()};
    // The size is tested first, so a short line is not indexed and simply counts as no thread.
    n += fields.size() > 20 && fields[0] == "S" && fields[20] != "0";
  }
  return n;
}

// A worker that still held the client after the caller heard back could drop
// it last, as late as the process's exit, when the TLS library is already
// gone. So a service dropped mid-request is gone by the time its answer comes.
TEST_F(NetworkServiceTest, AClientLetGoDuringARequestIsGoneWhenItsAnswerArrives) {
  m_fake.route("/late", [](const HttpRequestRecord&) { return HttpReply::json("{}"); });
  // The delay keeps each request in flight while its service is dropped below. With an immediate
  // answer the callback could run before the reset, and the test would show nothing.
  m_fake.set_behaviour("/late", RouteBehaviour{.delay = 100ms});
  using Send = std::function<void(NetworkService&, std::function<void(bool)>)>;
  const std::pair<const char*, Send> kinds[] = {
      {"json", [&](NetworkService& n, auto told) {
         // The three kinds deliver different result types; reducing each to whether it succeeded
         // lets them share one signature and one loop.
         n.json_request(HttpRequest{.method = "POST", .url = url("/late")}).start([told](auto r) { told(bool(r)); });
       }},
      {"bytes", [&](NetworkService& n, auto told) {
         n.byte_request(HttpBytesRequest{.url = url("/late")}).start([told](auto r) { told(bool(r)); });
       }},
      {"upload", [&](NetworkService& n, auto told) {
         n.byte_upload(HttpRequest{.method = "PUT", .url = url("/late")}).start([told](auto r) { told(bool(r)); });
       }},
  };
  for (const auto& [kind, send] : kinds) {
    SCOPED_TRACE(kind);
    // Taken before the service exists. Other clients, such as the fixture's, may have threads of
    // their own, so the later count is compared with this one and not with zero.
    const std::size_t before = network_threads();
    auto service = make_network_service();
    std::promise<std::pair<bool, std::size_t>> heard;
    // The threads are counted inside the callback, at the very moment the caller hears back.
    // Counting later on the test's thread would give a client that ended slightly too late time to
    // disappear. `heard` is captured by reference, which holds because the wait below keeps it
    // alive until its value is set.
    send(*service, [&](bool ok) { heard.set_value({ok, network_threads()}); });
    // Lets go of the test's only reference while the server is still holding back its answer.
    service.reset();
    auto [ok, threads_then] = heard.get_future().get();
    EXPECT_TRUE(ok);
    EXPECT_EQ(threads_then, before) << "the client outlived the request that answered";
  }
}

// Requests sent while held reach the server only when the hold ends: at
// its release, or by itself once its time is up.
class HeldRequestsTest : public NetworkServiceTest {
 protected:
  // The hold is set and released by free functions that take no client, so it is not tied to this
  // fixture's lifetime. Releasing here keeps a test that fails midway from leaving its hold to the
  // tests after it.
  ~HeldRequestsTest() override { release_held_requests(); }

  /// Sends a JSON POST to `path`; the future holds its status (0 on failure).
  std::future<int> send(const std::string& path) {
    // Shared with the callback, which runs after this function has returned.
    auto told = std::make_shared<std::promise<int>>();
    auto answer = told->get_future();
    m_net->json_request(HttpRequest{.method = "POST", .url = url(path), .body = "{}"}).start([told](auto reply) {
      // No HTTP status is 0, so a failure cannot be mistaken for an answer.
      told->set_value(reply ? static_cast<int>(reply->status) : 0);
    });
    return answer;
  }
};

TEST_F(HeldRequestsTest, HeldRequestsAreSentWhenReleasedAndThenNothingWaits) {
  // The routes answer with different statuses, so the checks below can tell whether each future
  // got its own reply.
  m_fake.route("/api/first", [](const HttpRequestRecord&) { return HttpReply::json("{}", 200); });
  m_fake.route("/api/second", [](const HttpRequestRecord&) { return HttpReply::json("{}", 201); });
  // A minute is far longer than the waits before the release, so the hold cannot run out by itself
  // and make the test pass or fail for the wrong reason.
  hold_requests(std::chrono::minutes(1));
  auto first = send("/api/first");
  auto second = send("/api/second");
  // Unheld, a loopback answer takes milliseconds.
  EXPECT_EQ(first.wait_for(500ms), std::future_status::timeout) << "a held request was answered";
  // A missing answer alone could mean a slow reply; the server's own count shows that nothing was
  // sent.
  EXPECT_EQ(m_fake.request_count(), 0u);

  release_held_requests();
  // Readiness is asserted before get(), which has no time limit and would hang the whole run if
  // the release did not work.
  ASSERT_EQ(first.wait_for(10s), std::future_status::ready);
  ASSERT_EQ(second.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(first.get(), 200);
  EXPECT_EQ(second.get(), 201);
  // Exactly one each: releasing must neither lose a held request nor send it twice.
  EXPECT_EQ(m_fake.request_count("/api/first"), 1u);
  EXPECT_EQ(m_fake.request_count("/api/second"), 1u);

  // Released, a request goes at once, long before a minute.
  auto later = send("/api/first");
  ASSERT_EQ(later.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(later.get(), 200);
}

TEST_F(HeldRequestsTest, AHoldNobodyReleasesEndsByItself) {
  m_fake.route("/api/held", [](const HttpRequestRecord&) { return HttpReply::json("{}", 200); });
  // Read before the hold begins, so the measured span includes all of it and 400 ms is a true
  // lower bound. Read afterwards, it could come out slightly short although the hold was kept.
  const auto held_at = std::chrono::steady_clock::now();
  hold_requests(400ms);
  auto answer = send("/api/held");
  ASSERT_EQ(answer.wait_for(10s), std::future_status::ready) << "the hold never ended";
  EXPECT_GE(std::chrono::steady_clock::now() - held_at, 400ms);
  EXPECT_EQ(answer.get(), 200);
  EXPECT_EQ(m_fake.request_count("/api/held"), 1u);
}

TEST_F(NetworkServiceTest, TransportFailuresNameTheUrlWithoutSecrets) {
  m_fake.route("/slow", [](const HttpRequestRecord&) { return HttpReply::json("{}"); });
  m_fake.set_behaviour("/slow", RouteBehaviour{.delay = 5s});
  // The request's own limit of 200 ms ends the wait long before the route's 5 s delay is over.
  auto stalled = block_on(m_net->json_request(HttpRequest{.method = "POST", .url = url("/slow?token=abc"), .timeout = 200ms}));
  ASSERT_FALSE(stalled);
  EXPECT_EQ(stalled.error().message, "HTTP JSON request failed for " + url("/slow"));
  // The wording of the cause is left open here; the test only asks that there is one.
  EXPECT_FALSE(stalled.error().cause.empty());

  m_fake.set_behaviour("/dropped", RouteBehaviour{.drop_connection = true});
  auto dropped = block_on(m_net->byte_upload(
      HttpRequest{.method = "POST", .url = "http://user:pw@127.0.0.1:" + std::to_string(m_fake.port()) + "/dropped"}));
  ASSERT_FALSE(dropped);
  // The address requested held "user:pw@", while url() builds on the fake's base address without
  // it, so equality means the credentials were cut out, as the query was above.
  EXPECT_EQ(dropped.error().message, "HTTP byte upload failed for " + url("/dropped"));
}

TEST_F(NetworkServiceTest, OversizedBodiesFailClearly) {
  // One byte above the limit is the smallest body that has to be refused.
  m_fake.route("/huge", [](const HttpRequestRecord&) { return HttpReply::json(std::string(kMaxHttpResponseBody + 1, 'x')); });
  auto huge = block_on(m_net->byte_request(HttpBytesRequest{.url = url("/huge")}));
  ASSERT_FALSE(huge);
  // A failure while the body is read has a message of its own, apart from the "failed for <url>"
  // of a request that got no usable answer.
  EXPECT_EQ(huge.error().message, "failed reading HTTP byte response body");
  EXPECT_EQ(huge.error().cause, "the response body exceeds the 64 MiB limit");

  // A JSON request may ask for less, and a body beyond it is not read on.
  m_fake.route("/long", [](const HttpRequestRecord&) { return HttpReply::json(std::string(2u << 20, 'x')); });
  // 1u << 20 is 1,048,576 bytes, half of what the route sends.
  auto refused = block_on(m_net->json_request(HttpRequest{.method = "POST", .url = url("/long"), .max_body_bytes = 1u << 20}));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().cause, "the response body exceeds the 1 MiB limit");
  // The result is an error, yet the server did answer. The caller can read that here and need not
  // treat the request as one that never arrived.
  EXPECT_EQ(refused.error().answer, AnswerArrived::Yes);
  // The limit is inclusive: a body of exactly 2,097,152 bytes fits a limit of 2u << 20.
  auto taken = block_on(m_net->json_request(HttpRequest{.method = "POST", .url = url("/long"), .max_body_bytes = 2u << 20}));
  ASSERT_TRUE(taken) << taken.error().message;
  EXPECT_EQ(taken->body.size(), 2u << 20);
}

TEST_F(NetworkServiceTest, AnUnverifiablePeerIsRefused) {
  tavik::testing::TlsFront tls(m_fake.port(), tavik::testing::self_signed_leaf("localhost"));
  const std::string target = tls.base_url() + "/api";
  auto reply = block_on(m_net->json_request(HttpRequest{.method = "POST", .url = target, .body = "{\"token\":1}"}));
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().message, "HTTP JSON request failed for " + target);
  // The text comes from the TLS layer, so only the telling word is looked for.
  EXPECT_NE(reply.error().cause.find("certificate"), std::string::npos) << reply.error().cause;
  // Read together, the two counts show where it stopped: the client did reach the front, but no
  // handshake completed, so the body with its token had no channel to travel on.
  EXPECT_GE(tls.handshakes_started(), 1u);
  EXPECT_EQ(tls.handshakes_completed(), 0u);
}

TEST_F(NetworkServiceTest, RequestsOutliveTheServiceThatMadeThem) {
  m_fake.route("/late", [](const HttpRequestRecord&) { return HttpReply::json("{\"late\":true}"); });
  m_fake.set_behaviour("/late", RouteBehaviour{.delay = 100ms});
  auto service = make_network_service();
  // Only a future so far. It is started at the end of the test, when the service is gone, so it
  // must itself hold whatever it needs to send.
  auto not_started = service->json_request(HttpRequest{.method = "POST", .url = url("/late")});
  std::promise<Result<HttpJsonResponse>> in_flight;
  service->json_request(HttpRequest{.method = "POST", .url = url("/late")})
      .start([&](Result<HttpJsonResponse> r) { in_flight.set_value(std::move(r)); });
  service.reset();  // while one request is on the wire and another not yet sent

  // Taking the future after the start is fine: a promise keeps a value that was set before anyone
  // asked for it.
  auto first = in_flight.get_future();
  ASSERT_EQ(first.wait_for(10s), std::future_status::ready);
  auto reply = first.get();
  ASSERT_TRUE(reply) << reply.error().message << ": " << reply.error().cause;
  EXPECT_EQ(reply->body, "{\"late\":true}");
  auto second = block_on(std::move(not_started));
  ASSERT_TRUE(second) << second.error().message << ": " << second.error().cause;
  EXPECT_EQ(second->status, 200);
}

// The application keeps its services in statics, so the client's last owner
// lets go from an exit handler, after the statics its first request made are
// gone. The child re-runs this program with freed memory scribbled over at
// once, so a call through anything freed crashes rather than working by luck.
TEST(NetworkServiceAtExit, AServiceHeldByAStaticEndsWithTheProcess) {
  // In this style the child runs the program anew instead of continuing a fork, so it has no
  // threads left over from earlier tests and reads its environment from the start.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing::EnvOverride env;
  // Must be set before the child starts, because glibc reads its tunables once, at program start.
  env.set("GLIBC_TUNABLES", "glibc.malloc.tcache_count=0:glibc.malloc.perturb=165");
  // std::exit runs the destructors of statics, `held` among them, which is the step under test.
  // Code 0 means the request failed on connecting, 3 that it ended in some other way. A crash
  // while exiting ends by a signal, which ExitedWithCode does not match.
  EXPECT_EXIT(
      {
        static const std::shared_ptr<NetworkService> held = make_network_service();
        // Nothing listens on port 1: the transfer runs and fails at once.
        auto refused = block_on(held->json_request(HttpRequest{.method = "POST", .url = "http://127.0.0.1:1/"}));
        std::exit(!refused && refused.error().cause.starts_with("connect error") ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

// An https front on the fake, signed by a CA made for the test, which no
// system store holds.
class TlsNetworkServiceTest : public NetworkServiceTest {
 protected:
  std::string https(const std::string& path) { return m_front.base_url() + path; }

  // The order of these members matters: the front needs a certificate issued by the CA, and the
  // trusting client needs the CA's file. The front also reads the fake's port, which exists by
  // then because the base class is built first.
  tavik::testing::TestCertificateAuthority m_ca;
  tavik::testing::TlsFront m_front{m_fake.port(), m_ca.issue("localhost", true)};
  std::shared_ptr<NetworkService> m_trusting = make_network_service({.extra_ca_file = m_ca.ca_file().string()});
};

TEST_F(TlsNetworkServiceTest, AnExtraCertificateAuthorityIsTrustedOnlyWhereConfigured) {
  m_fake.route("/api", [](const HttpRequestRecord&) { return HttpReply::json("{}"); });
  auto trusted = block_on(m_trusting->json_request(HttpRequest{.method = "POST", .url = https("/api")}));
  ASSERT_TRUE(trusted) << trusted.error().cause;
  EXPECT_EQ(trusted->status, 200);

  // Same address and same certificate as above; the clients differ only in the extra CA file.
  auto untrusted = block_on(m_net->json_request(HttpRequest{.method = "POST", .url = https("/api")}));
  ASSERT_FALSE(untrusted);
  EXPECT_TRUE(untrusted.error().cause.starts_with("TLS error: ")) << untrusted.error().cause;

  // A file that holds no certificate fails the connection rather than
  // falling back to trusting less or more.
  auto broken = make_network_service({.extra_ca_file = "/nonexistent/ca.pem"});
  auto refused = block_on(broken->json_request(HttpRequest{.method = "POST", .url = https("/api")}));
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().cause.starts_with("TLS error: ")) << refused.error().cause;
  // One request for three attempts: both refusals ended before any HTTP reached the fake.
  EXPECT_EQ(m_fake.request_count("/api"), 1u);
}

TEST_F(TlsNetworkServiceTest, TrustAnchorsNamedByTheEnvironmentAreIgnored) {
  m_fake.route("/api", [](const HttpRequestRecord&) { return HttpReply::json("{}"); });
  testing::TempDir empty;
  testing::EnvOverride env;
  // The file named here holds the very CA that signed the front's certificate, so honouring the
  // variable would make the request succeed and the test fail.
  env.set("SSL_CERT_FILE", m_ca.ca_file().string());
  env.set("SSL_CERT_DIR", empty.path().string());
  env.set("CURL_CA_BUNDLE", m_ca.ca_file().string());
  // Made after the variables are set, so they would take effect whether they were read at creation
  // or at the first request.
  auto service = make_network_service();
  auto refused = block_on(service->json_request(HttpRequest{.method = "POST", .url = https("/api")}));
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().cause.starts_with("TLS error: ")) << refused.error().cause;
  EXPECT_EQ(m_fake.request_count("/api"), 0u);
}

TEST_F(TlsNetworkServiceTest, ByteRequestsFollowRedirectsOnlyWithinHttpsAndUpToTheirLimit) {
  // `to` is copied into the inner lambda, because the route calls it after this function has
  // returned.
  auto redirect = [](std::string to) {
    return [to](const HttpRequestRecord&) {
      HttpReply r = HttpReply::json("", 302);
      r.headers = {{"Location", to}};
      return r;
    };
  };
  m_fake.route("/pic", [](const HttpRequestRecord&) { return HttpReply::json("PNG"); });
  m_fake.route("/two", redirect(https("/one")));
  m_fake.route("/one", redirect("pic"));  // relative to the current address
  m_fake.route("/plain", redirect(url("/pic")));
  struct Case {
    std::string url;
    int max_redirects;
    std::string want;  // the body, the status, or the failure's cause
  };
  // From /two it takes two redirects to reach /pic: a limit of 2 returns the body, a limit of 1
  // fails at the second. A limit of 0 means not following at all, so the 302 itself is the reply
  // and not an error. The last two rows have redirects to spare and fail because one end of a hop
  // is plain http: the target in the first, the start in the second.
  const Case cases[] = {
      {https("/two"), 0, "302"},
      {https("/two"), 2, "PNG"},
      {https("/two"), 1, "transfer error: too many redirects"},
      {https("/plain"), 3, "refused: redirects are followed from https to https only"},
      {url("/two"), 3, "refused: redirects are followed from https to https only"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url + " " + std::to_string(c.max_redirects));
    auto reply = block_on(m_trusting->byte_request(HttpBytesRequest{.url = c.url, .max_redirects = c.max_redirects}));
    if (!reply) {
      EXPECT_EQ(reply.error().message, "HTTP byte request failed for " + c.url);
      EXPECT_EQ(reply.error().cause, c.want);
    } else {
      // The 302 reply has an empty body, so its status is compared instead.
      EXPECT_EQ(reply->status == 302 ? "302" : reply->body, c.want);
    }
  }
  EXPECT_EQ(m_fake.request_count("/pic"), 1u) << "only the in-limit https chain reached the target";
}

TEST_F(TlsNetworkServiceTest, CredentialsStayWithTheirOriginAcrossRedirects) {
  // The front answers as both 127.0.0.1 and localhost: two origins, one server.
  const std::string other_origin = "https://localhost:" + std::to_string(m_front.port());
  m_fake.route("/pic", [](const HttpRequestRecord&) { return HttpReply::json("PNG"); });
  m_fake.route("/same", [&](const HttpRequestRecord&) {
    HttpReply r = HttpReply::json("", 302);
    r.headers = {{"Location", https("/pic")}};
    return r;
  });
  m_fake.route("/away", [&](const HttpRequestRecord&) {
    HttpReply r = HttpReply::json("", 307);
    r.headers = {{"Location", other_origin + "/pic"}};
    return r;
  });
  const HttpHeaders headers = {{"Authorization", "Bearer secret"}, {"Cookie", "s=1"}, {"X-Media-Token", "m"}};
  for (const std::string path : {"/same", "/away"}) {
    auto reply = block_on(
        m_trusting->byte_request(HttpBytesRequest{.url = https(path), .headers = headers, .max_redirects = 1}));
    ASSERT_TRUE(reply) << reply.error().message << ": " << reply.error().cause;
    EXPECT_EQ(reply->body, "PNG");
  }
  // The loop asked for /same first, so seen[0] is the request that stayed at its origin and
  // seen[1] the one that crossed to the other.
  const auto seen = m_fake.requests("/pic");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].header("authorization"), "Bearer secret");
  EXPECT_EQ(seen[0].header("cookie"), "s=1");
  EXPECT_EQ(count_named(seen[1], "authorization"), 0u);
  EXPECT_EQ(count_named(seen[1], "cookie"), 0u);
  EXPECT_EQ(seen[1].header("x-media-token"), "m") << "the caller's own headers still go along";

  // Unless the caller marks them as credentials for the first origin only.
  auto bound = block_on(m_trusting->byte_request(HttpBytesRequest{
      .url = https("/away"), .headers = headers, .max_redirects = 1, .origin_bound_headers = {"x-MEDIA-token"}}));
  ASSERT_TRUE(bound) << bound.error().message << ": " << bound.error().cause;
  // The third entry comes from the call above, which spelled the header x-MEDIA-token while the
  // list says X-Media-Token: the names are matched without regard to case.
  const auto after = m_fake.requests("/pic");
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(count_named(after[2], "x-media-token"), 0u);
  EXPECT_EQ(m_fake.requests("/away").back().header("x-media-token"), "m") << "the first origin still gets it";
}

TEST_F(TlsNetworkServiceTest, ACallersBodyLimitEndsTheTransferEarly) {
  m_fake.route("/big", [](const HttpRequestRecord&) { return HttpReply::json(std::string(64 << 10, 'x')); });
  auto reply = block_on(m_trusting->byte_request(HttpBytesRequest{.url = https("/big"), .max_body_bytes = 1 << 10}));
  ASSERT_FALSE(reply);
  // This limit, 1 << 10, is reported in bytes, whereas the limit of 1u << 20 tested earlier reads
  // "1 MiB".
  EXPECT_EQ(reply.error().cause, "the response body exceeds the 1024-byte limit");
  // Here too a body exactly as long as the limit, 65,536 bytes, is accepted.
  auto fits = block_on(m_trusting->byte_request(HttpBytesRequest{.url = https("/big"), .max_body_bytes = 64 << 10}));
  ASSERT_TRUE(fits) << fits.error().message << ": " << fits.error().cause;
  EXPECT_EQ(fits->body.size(), std::size_t{64 << 10});
}

}  // namespace
}  // namespace qim::vantrel_app::native
