#pragma once
// Private to this module: one libcurl multi handle driven by its own network
// thread. GET and HEAD requests share its connection cache; every other
// request goes out once, on a connection of its own. Completions are handed
// to the native runtime's workers, so no runtime worker ever blocks on the
// network and a 30-second request costs no thread.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qim::vantrel_app::native {

class NativeRuntime;

struct HttpTransferSpec {
  std::string method;  // already checked
  std::string url;
  std::vector<std::string> header_lines;  // "Name: value", already checked
  std::optional<std::string> body;        // nullopt: no body at all
  std::optional<std::chrono::nanoseconds> timeout;
  /// Bodies larger than this end the transfer with an error; 0 means the
  /// service's own limit (which a caller can lower but never raise).
  std::size_t max_body_bytes = 0;
};

struct HttpTransferOutcome {
  /// Empty on success; else the transport's error text.
  std::string error;
  /// True once the final response's status line arrived: a later failure is
  /// a failure reading the body.
  bool got_response = false;
  long status = 0;
  std::string body;
  std::optional<std::string> retry_after;  // first Retry-After value as received
  std::optional<std::string> content_type;  // first Content-Type value as received
  /// A 3xx reply's Location resolved against the request URL; never followed here.
  std::optional<std::string> redirect_url;
};

class HttpClient {
 public:
  /// `extra_ca_file`: PEM trust anchors added to the system's; empty for none.
  HttpClient(std::shared_ptr<NativeRuntime> runtime, std::string extra_ca_file);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// Starts the transfer; `done` runs once on a runtime worker. The first
  /// call opens libcurl; where it cannot, every transfer fails with the reason.
  void perform(HttpTransferSpec spec, std::function<void(HttpTransferOutcome)> done);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace qim::vantrel_app::native
