/*
 * Runs each attached server's requests under one lock, with random numbers and time derived from
 * the journal position. A live request passes the refusals, then the interjected requests, then
 * runs, is journaled if it changed something, reaches the observer and may wait at a hold. Replay
 * feeds stored entries straight to the servers under the same derived values, so servers must be
 * attached before it, and live requests get 503 until the recorder is opened.
 */
#include "testing/local_services/request_recorder.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "testing/fake_calendar/fake_envelope.h"
#include "testing/fake_services/fake_entropy.h"

namespace tavik::testing {
namespace {

// Unsigned arithmetic wraps, so the result is the same everywhere. Any change here makes existing
// journals replay into different ids.
std::uint64_t mix(std::uint64_t z) {
  z += 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

std::int64_t wall_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Waits while `file` exists, after telling of the arrival in a file written
// under another name and renamed, so a reader never meets half a line.
void wait_at(const std::filesystem::path& file, const std::string& operation) {
  namespace fs = std::filesystem;
  // With an error code nothing throws; a failed check counts as no file, and so as no wait.
  std::error_code ec;
  if (!fs::exists(file, ec)) return;
  const fs::path arrived = file.string() + ".arrived", part = file.string() + ".arrived.part";
  std::ofstream(part) << operation << '\n';
  fs::rename(part, arrived, ec);
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (fs::exists(file, ec) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace

std::string request_operation(const HttpRequestRecord& request) {
  if (auto envelope = FakeEnvelope::from_json(request.body); envelope && !envelope->req.empty()) return envelope->req;
  // "/api/Foo" gives "Foo"; without a slash, npos + 1 wraps to 0 and the whole path is the name.
  return request.path.substr(request.path.rfind('/') + 1);
}

bool request_may_change_state(const HttpRequestRecord& request) {
  if (request.method == "GET" || request.method == "HEAD") return false;
  const std::string name = request_operation(request);
  // "Calendar_GetEvents" gives "GetEvents", a read; a name without '_' is tested whole. Only the
  // beginning is compared, so a changing operation must not get a verb starting with one of these
  // words, or it would go unjournaled.
  const std::string verb = name.substr(name.rfind('_') + 1);
  for (const char* read : {"Get", "List", "Load", "Search", "Project"}) {
    if (starts_with(verb, read)) return false;
  }
  return !(verb.size() >= 5 && verb.compare(verb.size() - 5, 5, "Query") == 0);
}

RequestRecorder::RequestRecorder(std::shared_ptr<RequestJournal> journal, std::uint64_t secret)
    : m_journal(std::move(journal)), m_secret(secret) {
  m_next_seq = m_journal->next_seq();
}

// The installed source captures this, so it must not outlive the recorder.
RequestRecorder::~RequestRecorder() { set_fake_entropy_source({}); }

void RequestRecorder::attach(FakeServer& server, const std::string& service, Observer observer) {
  {
    std::lock_guard lock(m_order);
    // A second server under the same name replaces the first for replay and interjections.
    m_servers[service] = Attached{&server, std::move(observer)};
  }
  server.wrap_requests([this, service](const HttpRequestRecord& request, const std::function<HttpReply()>& run) {
    return record(service, request, run);
  });
}

// Resetting the draw count makes the nth draw depend on nothing but key, position and n, which is
// what lets a replay repeat it.
void RequestRecorder::enter(std::int64_t seq, std::int64_t at_ms, std::uint64_t key) {
  m_seq = seq;
  m_now_ms = at_ms;
  m_key = key;
  m_drawn = 0;
  // Installed for each request: the recorder that answers owns the source.
  set_fake_entropy_source({[this] { return next_random(); }, [this] { return m_now_ms.load(); }});
}

std::uint64_t RequestRecorder::next_random() {
  return mix(m_key.load() ^ mix(static_cast<std::uint64_t>(m_seq.load()) ^ mix(m_drawn++)));
}

HttpReply RequestRecorder::record(const std::string& service, const HttpRequestRecord& request,
                                  const std::function<HttpReply()>& run) {
  // Held through the run, the observer and any hold. The mutex is not recursive, so none of them
  // may call a locking method of this recorder on the same thread.
  std::lock_guard lock(m_order);
  if (!m_ready) return HttpReply::json(R"({"error":"starting"})", 503);
  if (!m_failures.empty()) {
    const std::string operation = request_operation(request);
    for (const auto& failure : m_failures) {
      std::error_code ec;
      if (failure.operation == operation && std::filesystem::exists(failure.file, ec)) {
        std::ofstream(failure.file.string() + ".refused", std::ios::app) << operation << '\n';
        return HttpReply{.status = 503};
      }
    }
  }
  if (m_interjections) {
    // Comes after the refusals, so a refused request takes no interjections. They go to apply
    // because record would lock m_order again.
    for (const auto& [target, interjected] : m_interjections()) {
      auto found = m_servers.find(target);
      if (found == m_servers.end()) continue;
      FakeServer* server = found->second.server;
      bool kept = true;
      (void)apply(target, interjected, [&] { return server->dispatch(interjected); }, kept);
    }
  }
  bool kept = true;
  HttpReply reply = apply(service, request, run, kept);
  // kept stays true for reads and refused requests too, so their answers are also held when named.
  if (!kept || m_holds.empty()) return reply;
  const std::string operation = request_operation(request);
  for (const auto& hold : m_holds) {
    if (hold.operation == operation) wait_at(hold.file, operation);
  }
  return reply;
}

HttpReply RequestRecorder::apply(const std::string& service, const HttpRequestRecord& request,
                                 const std::function<HttpReply()>& run, bool& kept) {
  // The clock is read once, for both the run and the row, so a replay sees the same instant. The
  // run uses m_next_seq before the row exists, so it must equal the number append will assign:
  // with 8 next, a read and the write after it both draw from stream 8, and the write is stored as
  // 8.
  JournalEntry entry{0, service, request, wall_ms()};
  // A read draws from the stream of the next write; it changes nothing
  // lasting, so what it draws need not be seen again.
  enter(m_next_seq, entry.at_ms, m_secret);
  HttpReply reply = run();
  // A refused request (a 4xx or 5xx answer) changed nothing.
  if (reply.status < 400 && request_may_change_state(request)) {
    if (!m_journal->append(entry)) {
      // Not kept: the client must not take the change as done.
      kept = false;
      return HttpReply::json(R"({"error":"state could not be stored"})", 503);
    }
    m_next_seq = entry.seq + 1;
  }
  // Live, this also sees reads and refused requests; in a replay, just journaled ones.
  if (auto found = m_servers.find(service); found != m_servers.end() && found->second.observer) {
    found->second.observer(request, reply);
  }
  return reply;
}

void RequestRecorder::interject(Interjections take) {
  std::lock_guard lock(m_order);
  m_interjections = std::move(take);
}

void RequestRecorder::hold_answers(std::vector<AnswerHold> holds) {
  std::lock_guard lock(m_order);
  m_holds = std::move(holds);
}

void RequestRecorder::fail_answers(std::vector<AnswerFailure> failures) {
  std::lock_guard lock(m_order);
  m_failures = std::move(failures);
}

void RequestRecorder::run_seeding(std::int64_t at_ms, const std::function<void()>& build) {
  std::lock_guard lock(m_order);
  // Each build draws from a stream of its own, before any request's.
  enter(-++m_builds, at_ms, 0);
  build();
}

std::size_t RequestRecorder::replay() {
  std::lock_guard lock(m_order);
  std::size_t count = 0;
  for (const JournalEntry& entry : m_journal->entries()) {
    auto found = m_servers.find(entry.service);
    // Entries of a service that is not attached are left in the journal and not counted.
    if (found == m_servers.end()) continue;
    enter(entry.seq, entry.at_ms, m_secret);
    // Dispatched without apply, so nothing is appended a second time.
    const HttpReply reply = found->second.server->dispatch(entry.request);
    if (found->second.observer) found->second.observer(entry.request, reply);
    ++count;
  }
  m_next_seq = m_journal->next_seq();
  return count;
}

void RequestRecorder::open() {
  std::lock_guard lock(m_order);
  m_ready = true;
}

}  // namespace tavik::testing
