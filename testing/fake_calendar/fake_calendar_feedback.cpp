/*
 * Answers one scripted operation of the calendar service by keeping each submission once and
 * shaping the reply a test has queued for it. The test-facing methods and the request handler meet
 * in one shared state under one mutex: tests queue answers or raise the hold, and `handle` waits,
 * checks session and field count, takes the next answer, stores, then replies.
 */
#include "testing/fake_calendar/fake_calendar_feedback.h"

#include "testing/fake_calendar/fake_random_uuid.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

namespace tavik::testing {
namespace {

constexpr const char* kOp = "HAPI_SubmitFeedback";
constexpr std::size_t kUuidPosition = 8;
constexpr std::size_t kFieldCount = 9;

HttpReply envelope(const FakeEnvelope& e, int status = 200) { return HttpReply::json(e.to_json(), status); }

}  // namespace

struct FakeFeedback::State {
  FakeCalendarService* service = nullptr;
  std::shared_ptr<SeenOperations> seen;
  mutable std::mutex mutex;
  std::condition_variable released;
  std::deque<std::pair<FeedbackAnswer, std::string>> answers;
  std::vector<FeedbackRecord> records;
  std::map<std::string, std::size_t> deliveries;
  std::chrono::milliseconds hold_limit{0};
  bool holding = false;
  std::size_t waiting = 0;

  // The record of `uuid`, stored on its first delivery only (a uuid seen
  // before a restart is not stored again).
  FeedbackRecord store(const std::string& uuid, const FakeTexts& fields) {
    for (const auto& r : records) {
      if (r.fields[kUuidPosition] == uuid) return r;
    }
    FeedbackRecord record{fake_random_uuid(), fields};
    if (seen->contains(uuid)) return record;
    seen->add(uuid);
    records.push_back(record);
    return record;
  }

  HttpReply handle(const FakeEnvelope& request) {
    std::unique_lock lock(mutex);
    if (holding) {
      ++waiting;
      // Waiting gives up the mutex, so `release`, `held` and `answer_next` can still get in. The
      // result is not looked at: a request whose limit runs out goes on like a released one,
      // though `holding` is still true.
      released.wait_for(lock, hold_limit, [this] { return !holding; });
      --waiting;
    }
    if (!service->accepts(request.p1, request.p2)) return envelope(FakeEnvelope::failure(kOp, "200003"), 401);
    if (request.p3.size() != kFieldCount) return envelope(FakeEnvelope::failure(kOp, "400000"), 400);
    const std::string& uuid = request.p3[kUuidPosition];
    // Counted after the two checks above and before the answer is chosen: a refused or unanswered
    // request counts as a delivery, while one turned away for its session or field count neither
    // counts nor uses up a queued answer.
    ++deliveries[uuid];
    auto [answer, code] = answers.empty() ? std::pair{FeedbackAnswer::Confirm, std::string()} : answers.front();
    if (!answers.empty()) answers.pop_front();
    switch (answer) {
      case FeedbackAnswer::Refuse: return envelope(FakeEnvelope::failure(kOp, code));
      case FeedbackAnswer::SessionEnded: return envelope(FakeEnvelope::failure(kOp, "200003"), 401);
      case FeedbackAnswer::ServerError: return HttpReply::json("", 500);
      default: break;
    }
    const FeedbackRecord record = store(uuid, request.p3);
    if (answer == FeedbackAnswer::Silence) {
      HttpReply reply = envelope(FakeEnvelope::success(kOp));
      reply.drop_after_handler = true;
      return reply;
    }
    FakeTexts p3 = record.fields;
    // Nine fields become ten entries with the record uuid in front, which moves the request uuid
    // from 8 to 9. The resize adds entries 10 and 11 for the status word and the number of records
    // held now, so the second record stored ends in "2".
    p3.insert(p3.begin(), record.record_uuid);
    p3.resize(12);
    p3[10] = "stored";
    p3[11] = std::to_string(records.size());
    std::string p2 = "200000";
    if (answer == FeedbackAnswer::ElevenEntries) p3.pop_back();
    if (answer == FeedbackAnswer::ThirteenEntries) p3.push_back("extra");
    if (answer == FeedbackAnswer::OtherCode) p2 = "200001";
    if (answer == FeedbackAnswer::NotUuid) p3[0] = "record-" + std::to_string(records.size());
    FakeEnvelope reply = FakeEnvelope::success(kOp, std::move(p3));
    reply.p2 = p2;
    return envelope(reply);
  }
};

FakeFeedback::FakeFeedback(FakeCalendarService& service, std::shared_ptr<SeenOperations> seen)
    : m_state(std::make_shared<State>()) {
  m_state->service = &service;
  m_state->seen = seen ? std::move(seen) : make_memory_seen_operations();
  // The script shares ownership of the state, so it keeps working after this object is gone. The
  // service is held by plain pointer and must outlive the requests.
  service.script(kOp, [state = m_state](const FakeEnvelope& request) { return state->handle(request); });
}

void FakeFeedback::answer_next(FeedbackAnswer answer, std::string code) {
  std::lock_guard lock(m_state->mutex);
  m_state->answers.emplace_back(answer, std::move(code));
}

void FakeFeedback::hold(std::chrono::milliseconds limit) {
  std::lock_guard lock(m_state->mutex);
  m_state->holding = true;
  m_state->hold_limit = limit;
}

void FakeFeedback::release() {
  {
    std::lock_guard lock(m_state->mutex);
    m_state->holding = false;
  }
  m_state->released.notify_all();
}

std::size_t FakeFeedback::held() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->waiting;
}

std::vector<FeedbackRecord> FakeFeedback::records() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->records;
}

std::size_t FakeFeedback::deliveries(const std::string& request_uuid) const {
  std::lock_guard lock(m_state->mutex);
  auto found = m_state->deliveries.find(request_uuid);
  return found == m_state->deliveries.end() ? 0 : found->second;
}

}  // namespace tavik::testing
