#include "vantrel_app/native/http_client.h"

#include <openssl/ssl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include <pthread.h>

#include "base/fatal.h"
#include "vantrel_app/native/curl_api.h"
#include "vantrel_app/native/native_runtime.h"
#include "vantrel_app/native/network_service.h"

namespace qim::vantrel_app::native {
namespace {

struct Transfer {
  const CurlApi* curl = nullptr;  // set with `easy`; lives for the process
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  HttpTransferSpec spec;
  HttpTransferOutcome outcome;
  std::function<void(HttpTransferOutcome)> done;
  char errbuf[CURL_ERROR_SIZE] = {};
  bool too_large = false;
  bool shut_down = false;
  long interim_status = 0;

  ~Transfer() {
    if (!curl) return;
    if (easy) curl->easy_cleanup(easy);
    curl->slist_free_all(headers);
  }
};

std::string body_limit_text(std::size_t requested) {
  const std::size_t limit = requested ? std::min(requested, kMaxHttpResponseBody) : kMaxHttpResponseBody;
  if (limit % (1u << 20) == 0) return "the response body exceeds the " + std::to_string(limit >> 20) + " MiB limit";
  return "the response body exceeds the " + std::to_string(limit) + "-byte limit";
}

bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

std::string_view trim_ows(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    // A new status line: interim (1xx) responses are followed by the real
    // one, whose headers are the ones that count.
    t->outcome.retry_after.reset();
    t->outcome.content_type.reset();
    const auto space = line.find(' ');
    t->interim_status = space == std::string_view::npos ? 0 : std::atol(std::string(line.substr(space + 1, 3)).c_str());
    // A final status line is an answer: the server got the request, whatever
    // is lost after it.
    if (t->interim_status >= 200) t->outcome.got_response = true;
  } else if (starts_with_nocase(line, "retry-after:") && !t->outcome.retry_after) {
    t->outcome.retry_after = std::string(trim_ows(line.substr(std::strlen("retry-after:"))));
  } else if (starts_with_nocase(line, "content-type:") && !t->outcome.content_type) {
    t->outcome.content_type = std::string(trim_ows(line.substr(std::strlen("content-type:"))));
  }
  return size * count;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  const std::size_t limit =
      t->spec.max_body_bytes ? std::min(t->spec.max_body_bytes, kMaxHttpResponseBody) : kMaxHttpResponseBody;
  if (t->outcome.body.size() + n > limit) {
    t->too_large = true;
    return 0;  // makes curl end the transfer with a write error
  }
  t->outcome.body.append(data, n);
  return n;
}

// Adds the extra trust anchors to the store curl already filled from the
// system's, so they widen trust rather than replace it.
CURLcode add_extra_ca(CURL*, void* ssl_ctx, void* user) {
  const auto* file = static_cast<const std::string*>(user);
  if (SSL_CTX_load_verify_locations(static_cast<SSL_CTX*>(ssl_ctx), file->c_str(), nullptr) != 1) {
    return CURLE_SSL_CACERT_BADFILE;
  }
  return CURLE_OK;
}

// The class word leads the failure text: callers tell network trouble from
// timeouts and refused peers by it.
const char* failure_class(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return "dns error";
    case CURLE_COULDNT_CONNECT: return "connect error";
    case CURLE_OPERATION_TIMEDOUT: return "operation timed out";
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: return "network error";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE: return "TLS error";
    default: return "transfer error";
  }
}

using ShareLocks = std::array<std::mutex, CURL_LOCK_DATA_LAST>;

void lock_share(CURL*, curl_lock_data data, curl_lock_access, void* user) {
  (*static_cast<ShareLocks*>(user))[data].lock();
}

void unlock_share(CURL*, curl_lock_data data, void* user) {
  (*static_cast<ShareLocks*>(user))[data].unlock();
}

// `extra_ca_file` and `share` outlive the transfer: the client owns them all.
void configure(Transfer& t, const std::string& extra_ca_file, CURLSH* share) {
  CURL* e = t.easy;
  const auto set = t.curl->easy_setopt;
  const auto& spec = t.spec;
  set(e, CURLOPT_PRIVATE, &t);
  set(e, CURLOPT_URL, spec.url.c_str());
  set(e, CURLOPT_PROTOCOLS_STR, "http,https");
  set(e, CURLOPT_FOLLOWLOCATION, 0L);
  set(e, CURLOPT_SSL_VERIFYPEER, 1L);
  set(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!extra_ca_file.empty()) {
    // A fresh store per connection: the shared cached one would otherwise
    // gain the extra anchors again on every connection.
    set(e, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    set(e, CURLOPT_SSL_CTX_FUNCTION, &add_extra_ca);
    set(e, CURLOPT_SSL_CTX_DATA, const_cast<std::string*>(&extra_ca_file));
  }
  // libcurl sends a request again, on its own, when a reused connection dies
  // before any answer byte came back, even when the server had acted on it
  // and only the answer was lost. GET and HEAD may be repeated; anything else
  // goes out on a connection of its own, where libcurl never repeats it, and
  // which is closed afterwards. Shared TLS sessions keep the new connection's
  // handshake short.
  if (spec.method != "GET" && spec.method != "HEAD") {
    set(e, CURLOPT_FRESH_CONNECT, 1L);
    set(e, CURLOPT_FORBID_REUSE, 1L);
  }
  set(e, CURLOPT_SHARE, share);
  set(e, CURLOPT_NOSIGNAL, 1L);
  set(e, CURLOPT_ERRORBUFFER, t.errbuf);
  set(e, CURLOPT_HEADERFUNCTION, &on_header);
  set(e, CURLOPT_HEADERDATA, &t);
  set(e, CURLOPT_WRITEFUNCTION, &on_body);
  set(e, CURLOPT_WRITEDATA, &t);
  // A peer that does not accept the connection within ten seconds is as
  // good as unreachable, whatever the whole request may take.
  set(e, CURLOPT_CONNECTTIMEOUT_MS, 10'000L);
  if (spec.timeout) {
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*spec.timeout).count();
    set(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<long long>(ms, 1)));
  }
  for (const auto& line : spec.header_lines) t.headers = t.curl->slist_append(t.headers, line.c_str());
  // Never wait for "100 Continue": the fakes and most servers do not send it.
  t.headers = t.curl->slist_append(t.headers, "Expect:");
  set(e, CURLOPT_HTTPHEADER, t.headers);

  if (!spec.body) {
    if (spec.method == "GET") set(e, CURLOPT_HTTPGET, 1L);
    else if (spec.method == "HEAD") set(e, CURLOPT_NOBODY, 1L);
    else set(e, CURLOPT_CUSTOMREQUEST, spec.method.c_str());
    return;
  }
  set(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(spec.body->size()));
  set(e, CURLOPT_POSTFIELDS, spec.body->data());
  if (spec.method != "POST") set(e, CURLOPT_CUSTOMREQUEST, spec.method.c_str());
}

// A start holds its transfers until its first frame is on screen: the
// answers would otherwise be read and handled, and the services asked,
// on the cores that frame is drawn on. Held transfers keep their order;
// the hold ends when released or, should no frame come, by itself.
struct RequestHold {
  std::mutex mutex;
  std::optional<std::chrono::steady_clock::time_point> until;  // set while held
  // The clients whose network thread runs, to be woken when the hold ends.
  std::vector<std::pair<const CurlApi*, CURLM*>> clients;
};

RequestHold& request_hold() {
  // Never destroyed: a client held by a static outlives the statics made
  // after it, and its destructor still takes itself off this list.
  static RequestHold* const hold = new RequestHold;
  return *hold;
}

/// How much longer transfers are held; zero when they are not.
std::chrono::milliseconds held_for() {
  auto& hold = request_hold();
  std::lock_guard lock(hold.mutex);
  if (!hold.until) return std::chrono::milliseconds(0);
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*hold.until - std::chrono::steady_clock::now());
  if (left.count() <= 0) hold.until.reset();
  return std::max(left, std::chrono::milliseconds(0));
}

}  // namespace

struct HttpClient::Impl {
  std::shared_ptr<NativeRuntime> runtime;
  std::string extra_ca_file;
  // The first transfer opens libcurl and starts the network thread: a
  // process that builds a client but never sends never loads libcurl.
  std::once_flag started;
  const CurlApi* curl = nullptr;  // null until started, or when libcurl is unavailable
  std::string unavailable;        // why `curl` stayed null
  CURLM* multi = nullptr;
  // TLS sessions shared by every transfer. Transfers are configured on the
  // callers' threads and run on the network thread, hence the locks.
  CURLSH* share = nullptr;
  ShareLocks share_locks;
  std::mutex mutex;
  std::vector<std::unique_ptr<Transfer>> incoming;  // guarded by mutex
  bool stopping = false;                            // guarded by mutex
  std::map<CURL*, std::unique_ptr<Transfer>> active;  // network thread only
  std::thread thread;

  bool start() {
    std::call_once(started, [this] {
      const CurlApi* api = curl_api(unavailable);
      if (!api) return;
      multi = api->multi_init();
      share = api->share_init();
      if (!multi || !share) fatal("QIM HTTP client should initialize");
      api->share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
      api->share_setopt(share, CURLSHOPT_LOCKFUNC, &lock_share);
      api->share_setopt(share, CURLSHOPT_UNLOCKFUNC, &unlock_share);
      api->share_setopt(share, CURLSHOPT_USERDATA, &share_locks);
      curl = api;
      {
        auto& hold = request_hold();
        std::lock_guard lock(hold.mutex);
        hold.clients.emplace_back(api, multi);
      }
      thread = std::thread([this] { run(); });
    });
    return curl != nullptr;
  }

  // For transfers that never reach the network thread.
  void fail_now(std::unique_ptr<Transfer> t, std::string error) {
    t->outcome.error = std::move(error);
    runtime->post([done = std::move(t->done), outcome = std::move(t->outcome)]() mutable { done(std::move(outcome)); });
  }

  void complete(std::unique_ptr<Transfer> t, CURLcode code) {
    if (t->too_large) {
      t->outcome.error = body_limit_text(t->spec.max_body_bytes);
    } else if (t->shut_down) {
      t->outcome.error = "the HTTP client was shut down";
    } else if (code != CURLE_OK) {
      t->outcome.error = std::string(failure_class(code)) + ": " +
                         (t->errbuf[0] ? std::string(t->errbuf) : curl->easy_strerror(code));
    }
    curl->easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &t->outcome.status);
    char* redirect = nullptr;
    if (code == CURLE_OK && curl->easy_getinfo(t->easy, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect) {
      t->outcome.redirect_url = std::string(redirect);
    }
    runtime->post([done = std::move(t->done), outcome = std::move(t->outcome)]() mutable { done(std::move(outcome)); });
  }

  void run() {
    ::pthread_setname_np(::pthread_self(), "qim-http");
    for (;;) {
      std::vector<std::unique_ptr<Transfer>> added;
      bool stop = false;
      bool held = false;
      {
        std::lock_guard lock(mutex);
        stop = stopping;
        held = !stop && held_for().count() > 0;
        if (!held) added.swap(incoming);
      }
      for (auto& t : added) {
        if (stop) {
          t->shut_down = true;
          complete(std::move(t), CURLE_ABORTED_BY_CALLBACK);
          continue;
        }
        CURL* easy = t->easy;
        curl->multi_add_handle(multi, easy);
        active.emplace(easy, std::move(t));
      }
      if (stop) break;
      int running = 0;
      curl->multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl->multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        const CURLcode code = msg->data.result;
        curl->multi_remove_handle(multi, easy);
        auto it = active.find(easy);
        if (it == active.end()) continue;
        auto t = std::move(it->second);
        active.erase(it);
        complete(std::move(t), code);
      }
      // A hold that ends by itself wakes nobody: the wait ends with it.
      const std::int64_t hold_left = held ? held_for().count() : 0;
      const int wait_ms = hold_left > 0 ? static_cast<int>(std::clamp<std::int64_t>(hold_left, 1, 1000)) : 1000;
      curl->multi_poll(multi, nullptr, 0, wait_ms, nullptr);
    }
    for (auto& [easy, t] : active) {
      curl->multi_remove_handle(multi, easy);
      t->shut_down = true;
      complete(std::move(t), CURLE_ABORTED_BY_CALLBACK);
    }
    active.clear();
  }
};

HttpClient::HttpClient(std::shared_ptr<NativeRuntime> runtime, std::string extra_ca_file)
    : m_impl(std::make_unique<Impl>()) {
  m_impl->runtime = std::move(runtime);
  m_impl->extra_ca_file = std::move(extra_ca_file);
}

HttpClient::~HttpClient() {
  const CurlApi* curl = m_impl->curl;
  if (!curl) return;  // never started: no thread, no handles
  {
    std::lock_guard lock(m_impl->mutex);
    m_impl->stopping = true;
  }
  {
    auto& hold = request_hold();
    std::lock_guard lock(hold.mutex);
    std::erase(hold.clients, std::pair<const CurlApi*, CURLM*>(curl, m_impl->multi));
  }
  curl->multi_wakeup(m_impl->multi);
  m_impl->thread.join();
  curl->multi_cleanup(m_impl->multi);
  // Transfers handed over after the stop still hold the share.
  m_impl->incoming.clear();
  curl->share_cleanup(m_impl->share);
}

void HttpClient::perform(HttpTransferSpec spec, std::function<void(HttpTransferOutcome)> done) {
  auto t = std::make_unique<Transfer>();
  t->spec = std::move(spec);
  t->done = std::move(done);
  if (!m_impl->start()) return m_impl->fail_now(std::move(t), "transfer error: " + m_impl->unavailable);
  t->curl = m_impl->curl;
  t->easy = t->curl->easy_init();
  if (!t->easy) return m_impl->fail_now(std::move(t), "the HTTP client could not create a transfer");
  configure(*t, m_impl->extra_ca_file, m_impl->share);
  {
    std::lock_guard lock(m_impl->mutex);
    m_impl->incoming.push_back(std::move(t));
  }
  m_impl->curl->multi_wakeup(m_impl->multi);
}

void hold_requests(std::chrono::milliseconds longest) {
  auto& hold = request_hold();
  std::lock_guard lock(hold.mutex);
  hold.until = std::chrono::steady_clock::now() + longest;
}

void release_held_requests() {
  auto& hold = request_hold();
  std::lock_guard lock(hold.mutex);
  if (!hold.until) return;
  hold.until.reset();
  for (const auto& [curl, multi] : hold.clients) curl->multi_wakeup(multi);
}

}  // namespace qim::vantrel_app::native
