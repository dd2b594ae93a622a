#pragma once
// A browser for the Google sign-in tests. Opening an address starts a
// thread that, like a real browser, first asks the loopback return address
// for "/favicon.ico" and then comes back with the query that `consent`
// chooses; the pages it receives are kept. Boost stays out of this header.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tavik::testing {

struct HttpExchange {
  int status = 0;
  std::string body;
  std::string raw;
};

/// Connects to 127.0.0.1:`port`, writes the pieces with `pause` between them,
/// and reads the answer until the server closes.
HttpExchange raw_http_exchange(std::uint16_t port, const std::vector<std::string>& pieces,
                               std::chrono::milliseconds pause = std::chrono::milliseconds(0));

/// The decoded value of `key` in `url`'s query (empty when absent).
std::string url_query_value(const std::string& url, const std::string& key);

/// Visits a consent page at `address` (an http URL on 127.0.0.1) as a
/// browser would and gives the query of the address it is redirected to;
/// "error=no_redirect" when the page answers without a redirect.
std::string follow_consent_page(const std::string& address);

class FakeBrowser {
 public:
  /// Gives the query the browser returns with for an authorization address.
  using Consent = std::function<std::string(const std::string& authorization_url)>;
  explicit FakeBrowser(Consent consent);
  ~FakeBrowser();

  /// The opener to hand to the sign-in: records the address and starts the visit.
  std::function<bool(const std::string&)> opener();
  /// Waits for every visit to end.
  void join();
  std::vector<std::string> opened() const;
  /// Every answer the listener gave, in order (the favicon's first).
  std::vector<HttpExchange> pages() const;

 private:
  void visit(const std::string& url);
  Consent m_consent;
  mutable std::mutex m_mutex;
  std::vector<std::string> m_opened;
  std::vector<HttpExchange> m_pages;
  std::vector<std::thread> m_threads;
};

}  // namespace tavik::testing
