#pragma once
// The calendar service's feedback intake on top of the loopback calendar
// service. Each request_uuid is kept once: a repeat is answered like the
// first delivery and stored no second time. Answers can be scripted one
// request at a time (confirm, malformed confirmations, refusal, ended
// session, silence after storing, HTTP 500), and requests can be held until
// the test releases them. Installed as a script, so queued replies still win.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "testing/fake_calendar/fake_calendar_service.h"
#include "testing/fake_calendar/fake_seen_operations.h"

namespace tavik::testing {

enum class FeedbackAnswer {
  Confirm,       // "Success", "200000", 12 entries led by the record's uuid
  ElevenEntries, // the confirmation one entry short
  ThirteenEntries,
  OtherCode,     // "Success" with another p2
  NotUuid,       // entry 0 is not a uuid
  Refuse,        // "Fail" with the given six-digit code; nothing stored
  SessionEnded,  // "Fail" with "200003", status 401; nothing stored
  Silence,       // stored, then the connection closes unanswered
  ServerError,   // HTTP 500, nothing stored
};

/// One stored submission: the nine texts as received.
struct FeedbackRecord {
  std::string record_uuid;
  FakeTexts fields;
};

class FakeFeedback {
 public:
  /// `seen` keeps the stored request uuids (in memory when null).
  explicit FakeFeedback(FakeCalendarService& service, std::shared_ptr<SeenOperations> seen = nullptr);

  /// The answer to the next request (answers queue up; Confirm when none).
  void answer_next(FeedbackAnswer answer, std::string code = {});
  /// Requests wait, unanswered, until `release` (at most `limit`).
  void hold(std::chrono::milliseconds limit = std::chrono::seconds(20));
  void release();
  /// How many requests are waiting in `hold`.
  std::size_t held() const;

  /// Stored submissions, oldest first.
  std::vector<FeedbackRecord> records() const;
  /// Requests that named `request_uuid`, repeats included.
  std::size_t deliveries(const std::string& request_uuid) const;

 private:
  struct State;
  std::shared_ptr<State> m_state;
};

}  // namespace tavik::testing
