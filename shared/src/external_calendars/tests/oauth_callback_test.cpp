/*
 * Runs the loopback listener that receives Google's sign-in redirect and talks to it with raw HTTP
 * text, so that exact bytes, casing and splitting of a request can be tested. Flow binds a port
 * and runs await_oauth_callback on another thread, while the test sends requests and checks the
 * pages returned. The future then yields the authorization code or the error that ended the wait.
 */
#include <gtest/gtest.h>

#include <future>

#include "external_calendars/google/oauth_callback.h"
#include "testing/fake_browser/fake_browser.h"

namespace qim_app_shared::external_calendars::google {
namespace {

using tavik::testing::raw_http_exchange;
using namespace std::chrono_literals;

constexpr const char* kState = "5f0c";

// The listener is bound when the Flow is built, so its port is known before the wait begins. The
// task uses this object, so declare the Flow before the future: the future is then destroyed
// first, and its destructor waits for the task.
struct Flow {
  OAuthLoopback listener = std::move(*bind_oauth_loopback());
  std::string host() const { return "Host: 127.0.0.1:" + std::to_string(listener.port) + "\r\n"; }
  // {host} becomes the whole Host line with its line break, so "{host}\r\n" also supplies the
  // blank line that ends the head. {port} is for cases that write their own Host line.
  std::string fill(std::string head) const {
    for (auto at = head.find("{host}"); at != std::string::npos; at = head.find("{host}")) head.replace(at, 6, host());
    for (auto at = head.find("{port}"); at != std::string::npos; at = head.find("{port}")) {
      head.replace(at, 6, std::to_string(listener.port));
    }
    return head;
  }
  std::future<qim::Result<std::string>> start(std::chrono::milliseconds deadline = 10s,
                                              std::chrono::milliseconds read_timeout = 2s) {
    return std::async(std::launch::async, [this, deadline, read_timeout] {
      return await_oauth_callback(listener, kState, std::chrono::steady_clock::now() + deadline, read_timeout);
    });
  }
};

// All refused requests go to one listener during one wait, so the final success also shows that
// none of them ended it or used up the state.
TEST(OAuthCallback, EveryRequestButTheFlowsReturnGetsTheNotFoundPageAndTheWaitGoesOn) {
  const std::vector<std::pair<const char*, std::string>> refused = {
      {"favicon", "GET /favicon.ico HTTP/1.1\r\n{host}\r\n"},
      {"HTTP/1.0", "GET /?state=5f0c&code=C HTTP/1.0\r\n{host}\r\n"},
      {"lower-case method", "get /?state=5f0c&code=C HTTP/1.1\r\n{host}\r\n"},
      {"fourth word", "GET /?state=5f0c&code=C HTTP/1.1 x\r\n{host}\r\n"},
      {"other path", "GET /callback?state=5f0c&code=C HTTP/1.1\r\n{host}\r\n"},
      {"localhost", "GET /?state=5f0c&code=C HTTP/1.1\r\nHost: localhost:{port}\r\n\r\n"},
      {"extra space in Host", "GET /?state=5f0c&code=C HTTP/1.1\r\nHost:  127.0.0.1:{port}\r\n\r\n"},
      {"state one character off", "GET /?state=5f0d&code=C HTTP/1.1\r\n{host}\r\n"},
      {"no state", "GET /?code=C HTTP/1.1\r\n{host}\r\n"},
      {"neither code nor error", "GET /?state=5f0c HTTP/1.1\r\n{host}\r\n"},
      {"not UTF-8", "GET /?state=5f0c&code=\xff HTTP/1.1\r\n{host}\r\n"},
  };
  Flow flow;
  auto result = flow.start();
  for (const auto& [name, head] : refused) {
    SCOPED_TRACE(name);
    const auto answer = raw_http_exchange(flow.listener.port, {flow.fill(head)});
    EXPECT_EQ(answer.status, 404);
    EXPECT_EQ(answer.body, kNoCalendarReturnWaiting);
    // 47 is the length of the waiting page, so changing its text means changing this number.
    EXPECT_NE(answer.raw.find("Content-Length: 47\r\nConnection: close\r\n\r\n"), std::string::npos);
  }
  // The head arrives in small pieces; the Host line is all lower case.
  const auto answer = raw_http_exchange(
      flow.listener.port,
      {"GET /?state=5f0c&code=4%2F0Ab+x", "&error=late HTTP/1.1\r\nhost: 127.0.0.1:" + std::to_string(flow.listener.port),
       "\r\n\r\n"},
      20ms);
  // With both a code and an error present, the code wins. It is form-decoded: %2F becomes a slash
  // and + a space, so "4%2F0Ab+x" is returned as "4/0Ab x".
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, "Authorization returned to tavik.cal. You may close this tab.");
  EXPECT_NE(answer.raw.find("Content-Length: 60\r\n"), std::string::npos);
  auto code = result.get();
  ASSERT_TRUE(code) << code.error().message;
  EXPECT_EQ(*code, "4/0Ab x");
}

TEST(OAuthCallback, GooglesErrorEndsTheWaitAfterTheCancelledPage) {
  Flow flow;
  auto result = flow.start();
  const auto answer =
      raw_http_exchange(flow.listener.port, {flow.fill("GET /?error=access_denied&state=5f0c HTTP/1.1\r\n{host}\r\n")});
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, "Google Calendar authorization was cancelled. You may close this tab.");
  auto code = result.get();
  ASSERT_FALSE(code);
  EXPECT_EQ(code.error().message, "Google Calendar authorization: access_denied");
}

TEST(OAuthCallback, AnIdleConnectionIsDroppedUnansweredAndTheReturnAfterItStillCounts) {
  Flow flow;
  auto result = flow.start(10s, 200ms);
  // A browser's speculative connection that never sends anything.
  std::future<tavik::testing::HttpExchange> idle =
      std::async(std::launch::async, [&] { return raw_http_exchange(flow.listener.port, {""}); });
  // Gives the silent connection time to arrive first, so the real return has to get past it once
  // its 200 ms read timeout is over.
  std::this_thread::sleep_for(50ms);
  const auto answer = raw_http_exchange(flow.listener.port, {flow.fill("GET /?state=5f0c&code=ok HTTP/1.1\r\n{host}\r\n")});
  EXPECT_EQ(answer.status, 200);
  // Nothing at all was sent back before the close, not even an error page.
  EXPECT_EQ(idle.get().raw, "");
  auto code = result.get();
  ASSERT_TRUE(code) << code.error().message;
  EXPECT_EQ(*code, "ok");
}

TEST(OAuthCallback, NoReturnBeforeTheDeadlineTimesOut) {
  Flow flow;
  auto code = flow.start(300ms).get();
  ASSERT_FALSE(code);
  EXPECT_EQ(code.error().message, kCalendarAuthorizationTimedOut);
}

}  // namespace
}  // namespace qim_app_shared::external_calendars::google
