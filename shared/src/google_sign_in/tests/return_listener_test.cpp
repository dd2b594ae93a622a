/*
 * Drives the return listener over real loopback connections, with the wait on a second thread and
 * raw HTTP requests sent from the test. Wait bundles a bound listener with its redirect URI and
 * cancel channel, and its start() hands back a future for the result. The tests cover which heads
 * are refused, the page each outcome gets, slow clients, and the two ways a wait ends without a
 * return.
 */
#include <gtest/gtest.h>

#include <future>

#include "google_sign_in/return_listener.h"
#include "google_sign_in/return_request.h"
#include "testing/fake_browser/fake_browser.h"

namespace qim_app_shared::google_sign_in {
namespace {

using tavik::testing::raw_http_exchange;
using namespace std::chrono_literals;

// Member order matters: the redirect is built from the port of the listener initialized above it.
// Declare the future after its Wait, since a std::async future blocks when destroyed and so
// finishes before the listener it uses goes away.
struct Wait {
  std::unique_ptr<ReturnListener> listener = *ReturnListener::bind();
  std::string redirect = "http://127.0.0.1:" + std::to_string(listener->port());
  CancelChannel channel = cancel_channel();
  // Ends the Host line only; the caller adds the blank line that closes the head.
  std::string host() const { return "Host: 127.0.0.1:" + std::to_string(listener->port()) + "\r\n"; }
  std::future<qim::Result<std::string>> start(std::chrono::milliseconds deadline = 10s, ReturnWaitLimits limits = {}) {
    return std::async(std::launch::async, [this, deadline, limits] {
      // The deadline counts from the moment the worker runs, not from the call to start().
      return listener->wait(std::chrono::steady_clock::now() + deadline, "S", redirect, channel.receiver, limits);
    });
  }
};

TEST(ReturnListener, OnlyTheExpectedReturnEndsTheWaitAndEveryOtherRequestGetsTheNotFoundPage) {
  struct Case {
    const char* name;
    std::string head;  // "{host}" stands for the right Host line
  };
  // Longer than the 8 KiB at which the acceptor stops reading a head.
  const std::string big(9000, 'x');
  const std::vector<Case> refused = {
      {"favicon", "GET /favicon.ico HTTP/1.1\r\n{host}\r\n"},
      {"HTTP/1.0", "GET /?state=S&code=C HTTP/1.0\r\n{host}\r\n"},
      {"POST", "POST /?state=S&code=C HTTP/1.1\r\n{host}\r\n"},
      {"other path", "GET /callback?state=S HTTP/1.1\r\n{host}\r\n"},
      {"other state", "GET /?state=T&code=C HTTP/1.1\r\n{host}\r\n"},
      {"other port", "GET /?state=S&code=C HTTP/1.1\r\nHost: 127.0.0.1:1\r\n\r\n"},
      {"no space after colon", "GET /?state=S&code=C HTTP/1.1\r\nHost:127.0.0.1:{port}\r\n\r\n"},
      {"localhost", "GET /?state=S&code=C HTTP/1.1\r\nHost: localhost:{port}\r\n\r\n"},
      {"not UTF-8", "GET /?state=S&code=\xff HTTP/1.1\r\n{host}\r\n"},
  };
  Wait w;
  // The port is known only once the listener is bound, so the table holds placeholders. Both are
  // six characters long, hence the 6 in each replace, and neither replacement contains a
  // placeholder, so the loops end.
  auto fill = [&](std::string head) {
    for (auto at = head.find("{host}"); at != std::string::npos; at = head.find("{host}")) head.replace(at, 6, w.host());
    for (auto at = head.find("{port}"); at != std::string::npos; at = head.find("{port}")) {
      head.replace(at, 6, std::to_string(w.listener->port()));
    }
    return head;
  };
  // One wait serves the whole table: a refused head that ended it would leave the later requests
  // unanswered.
  auto result = w.start();
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    auto answer = raw_http_exchange(w.listener->port(), {fill(c.head)});
    EXPECT_EQ(answer.status, 404);
    EXPECT_EQ(answer.body, kNoSignInWaiting);
    EXPECT_NE(answer.raw.find("Content-Length: 41\r\n"), std::string::npos);
  }
  // Upper-case Host line, and a head far past the limit without a blank line.
  auto answer = raw_http_exchange(w.listener->port(),
                                  {"GET /?state=S&code=C HTTP/1.1\r\nHOST: 127.0.0.1:" +
                                   std::to_string(w.listener->port()) + "\r\nX-Pad: " + big});
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, "Sign-in returned to tavik.cal. You can close this tab.");
  auto url = result.get();
  ASSERT_TRUE(url) << url.error().message;
  // The result is the redirect URI plus the request target; the Host line and the padding leave no
  // trace in it.
  EXPECT_EQ(*url, w.redirect + "/?state=S&code=C");
}

TEST(ReturnListener, ThePageTellsTheBrowserWhatHappened) {
  struct Case {
    const char* query;
    const char* page;
    std::size_t length;
  };
  // The middle case carries a code as well, yet the bare "error=" decides the page.
  const Case cases[] = {
      {"state=S&error=access_denied", "Google sign-in was cancelled. You can close this tab.", 53},
      {"state=S&error=&code=C", "Google could not complete sign-in. Return to tavik.cal.", 55},
      {"state=S&code=C", "Sign-in returned to tavik.cal. You can close this tab.", 54},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    // Only text for return_answer: no listener is bound and nothing connects to port 9.
    const std::string url = std::string("http://127.0.0.1:9/?") + c.query;
    const std::string answer = return_answer(url);
    // The body starts right after the first blank line, whose "\r\n\r\n" is four characters.
    EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), c.page);
    EXPECT_NE(answer.find("Content-Length: " + std::to_string(c.length) + "\r\n"), std::string::npos);
  }
}

TEST(ReturnListener, ATricklingClientIsMatchedOnWhatItSentAndCannotHoldTheListener) {
  Wait w;
  auto result = w.start(10s, {.read_timeout = 300ms, .connection_budget = 1s});
  // Request line and Host line, then silence: matched once the read times out.
  auto answer = raw_http_exchange(w.listener->port(), {"GET /?state=S&code=C HTTP/1.1\r\n" + w.host(), "\r\n"}, 700ms);
  EXPECT_EQ(answer.status, 200);
  ASSERT_TRUE(result.get());

  // One byte every 250 ms never lets a read time out and would outlast the
  // deadline; the per-connection budget still lets the real return in.
  Wait slow;
  // The 25 bytes below need about 6 s at 250 ms apart, past the 4 s deadline. The 1 s budget cuts
  // that client off after a few bytes and leaves about 3 s for the real return.
  auto again = slow.start(4s, {.read_timeout = 300ms, .connection_budget = 1s});
  std::vector<std::string> bytes;
  for (char c : std::string("GET /favicon.ico HTTP/1.1")) bytes.emplace_back(1, c);
  auto trickled = std::async(std::launch::async, [&] { return raw_http_exchange(slow.listener->port(), bytes, 250ms); });
  // Lets the trickling client connect first; if the real return got in ahead of it, the budget
  // would not be tested.
  std::this_thread::sleep_for(100ms);
  auto real = raw_http_exchange(slow.listener->port(), {"GET /?state=S&code=C HTTP/1.1\r\n" + slow.host() + "\r\n"});
  EXPECT_EQ(real.status, 200);
  // The few bytes received within the budget are judged like any other head, so even the client
  // cut off gets the 404 page.
  EXPECT_EQ(trickled.get().status, 404);
  ASSERT_TRUE(again.get());
}

TEST(ReturnListener, TheDeadlineAndTheCancelSignalEndTheWait) {
  Wait timed;
  auto result = timed.start(200ms);
  auto ended = result.get();
  ASSERT_FALSE(ended);
  EXPECT_EQ(ended.error().message, kSignInTimedOut);

  Wait cancelled;
  // The deadline is far away, so an early end can only come from the cancel.
  auto waiting = cancelled.start(30s);
  // Gives the worker time to block in the serve loop, so that the send has to wake a wait already
  // under way.
  std::this_thread::sleep_for(100ms);
  cancelled.channel.sender.send();
  auto stopped = waiting.get();
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error().message, kSignInCancelled);
}

}  // namespace
}  // namespace qim_app_shared::google_sign_in
