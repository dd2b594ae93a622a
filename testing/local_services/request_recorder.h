#pragma once
// Puts the servers of the local services behind one journal. Requests are
// answered one at a time across every server, in journal order; a request
// that may change a service is appended before its answer is sent. While a
// request runs, the fakes' random numbers and clock are derived from its
// journal position and its recorded instant, so replaying the journal into
// fresh services rebuilds the same tokens, ids and timestamps. Refused
// requests (answered 4xx or 5xx) are not kept.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "testing/fake_services/fake_server.h"
#include "testing/local_services/request_journal.h"

namespace tavik::testing {

/// Whether a request may change a service: everything except plain reads
/// (GET, and operations named Get..., List..., Load..., Search..., Project...
/// or ...Query). Operations nobody lists here are kept, so new ones persist.
bool request_may_change_state(const HttpRequestRecord& request);

/// The operation a request names: its envelope's "req", else its path's last part.
std::string request_operation(const HttpRequestRecord& request);

/// Answers to `operation` wait while `file` exists: whoever creates the file
/// arms the hold and removing it lets the answers go (after a minute at the
/// latest). The change is applied and journaled before the wait, and the
/// services write the operation's name into `file` + ".arrived" when one
/// is held, so a client can be stopped between a change and its answer.
/// Requests are answered one at a time, so the others wait behind it.
struct AnswerHold {
  std::string operation;
  std::filesystem::path file;
};

/// Requests for `operation` are refused while `file` exists: answered 503
/// with an empty body before any service sees them, so nothing changes. A
/// client's failure path can be tried, then its retry once the file goes.
/// Each refusal adds a line to FILE.refused, so a test can count them.
struct AnswerFailure {
  std::string operation;
  std::filesystem::path file;
};

class RequestRecorder {
 public:
  /// Called after a server answered a request, live or replayed.
  using Observer = std::function<void(const HttpRequestRecord&, const HttpReply&)>;

  /// `secret` keys the derived random numbers of this database.
  RequestRecorder(std::shared_ptr<RequestJournal> journal, std::uint64_t secret);
  ~RequestRecorder();
  RequestRecorder(const RequestRecorder&) = delete;
  RequestRecorder& operator=(const RequestRecorder&) = delete;

  /// Journals the requests of `server` under `service`; the server must stop
  /// before the recorder goes.
  void attach(FakeServer& server, const std::string& service, Observer observer = {});
  /// Runs `build` at `at_ms` with a fixed key: the same builds in the same
  /// order give the same ids on every database.
  void run_seeding(std::int64_t at_ms, const std::function<void()>& build);
  /// Dispatches every journal entry to its attached server, in order.
  /// Returns how many entries were replayed.
  std::size_t replay();
  /// Starts answering live requests (until then they get 503): called once
  /// holds, refusals and interjections are in place, so that no request
  /// arriving the moment the port listens slips past them.
  void open();
  /// Holds the answers named by `holds` from now on (replays are not held).
  void hold_answers(std::vector<AnswerHold> holds);
  /// Refuses the requests named by `failures` from now on (replays are not refused).
  void fail_answers(std::vector<AnswerFailure> failures);
  /// Requests a test has the services apply as if another client had sent
  /// them, each with the service it goes to; mostly none.
  using Interjections = std::function<std::vector<std::pair<std::string, HttpRequestRecord>>()>;
  /// From now on, before each request is answered, what `take` gives is
  /// applied and journaled first, so that the answer already sees it.
  void interject(Interjections take);

 private:
  struct Attached {
    FakeServer* server;
    Observer observer;
  };
  HttpReply record(const std::string& service, const HttpRequestRecord& request,
                   const std::function<HttpReply()>& run);
  /// Answers `request` through `run`, journaling it when it changed state;
  /// `kept` turns false when that change could not be journaled.
  HttpReply apply(const std::string& service, const HttpRequestRecord& request, const std::function<HttpReply()>& run,
                  bool& kept);
  void enter(std::int64_t seq, std::int64_t at_ms, std::uint64_t key);
  std::uint64_t next_random();

  std::shared_ptr<RequestJournal> m_journal;
  std::uint64_t m_secret;
  std::mutex m_order;  // one request at a time, across servers
  std::map<std::string, Attached> m_servers;
  std::int64_t m_next_seq = 1;
  std::atomic<std::uint64_t> m_key{0};
  std::atomic<std::int64_t> m_seq{0};
  std::atomic<std::int64_t> m_now_ms{0};
  std::atomic<std::uint64_t> m_drawn{0};
  bool m_ready = false;
  std::vector<AnswerHold> m_holds;
  std::vector<AnswerFailure> m_failures;
  Interjections m_interjections;
  std::int64_t m_builds = 0;
};

}  // namespace tavik::testing
