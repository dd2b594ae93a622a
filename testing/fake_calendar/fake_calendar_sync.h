#pragma once
// The calendar service's change log as the incremental sync reads it. Every
// write of the fake service appends a change; a sync answers the changes
// after the position in its token ("v4:n", n the last change it has seen),
// a page at a time. Tests can script the status word of the next answers and
// make the next answer repeat the token it was sent while claiming more.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "testing/fake_calendar/fake_envelope.h"

namespace tavik::testing {

struct FakeSyncChange {
  std::uint64_t position = 0;
  std::string calendar_id;
  std::string entity;  // "event", "calendar", "working_timezone"
  std::string change;  // "event_upsert", "calendar_upsert", "calendar_delete", ...
  /// The one account the change concerns (a working zone, a grant or revoke
  /// of a shared calendar); empty: whoever sees the calendar.
  std::string user;
};

class FakeSyncLog {
 public:
  void record(std::string calendar_id, std::string entity, std::string change, std::string user = {});
  /// Status words of the next answers, first in first out ("ok" otherwise).
  void queue_status(std::string word);
  /// The next answer repeats the token it was sent, with has-more set.
  void repeat_token_next();
  std::vector<FakeSyncChange> changes() const;
  /// The token of the newest change.
  std::string head_token() const;

  /// One page of `HAPI_SyncHorlane`: p3 [status, next token, "", "", has-more],
  /// p4 change rows [position, "", calendar, entity, change], and, when the
  /// page holds a calendar change, p5 [[], `calendar_rows`].
  FakeEnvelope answer(const FakeEnvelope& request, const FakeRows& calendar_rows);
  /// The same, for one account: changes it may not see are passed over (the
  /// token still moves past them) and count nothing towards the page.
  FakeEnvelope answer(const FakeEnvelope& request, const FakeRows& calendar_rows,
                      const std::function<bool(const FakeSyncChange&)>& visible);

 private:
  mutable std::mutex m_mutex;
  std::vector<FakeSyncChange> m_changes;
  std::deque<std::string> m_statuses;
  bool m_repeat_next = false;
};

}  // namespace tavik::testing
