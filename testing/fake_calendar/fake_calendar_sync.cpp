/*
 * Appends changes under one mutex and cuts answer pages out of them. A change's position is its
 * index plus one, so the number of changes seen is also the index of the next unread one, and a
 * token needs no lookup. Queued status words and the repeat flag share that mutex and are used up
 * by the answers.
 */
#include "testing/fake_calendar/fake_calendar_sync.h"

#include <algorithm>

namespace tavik::testing {

namespace {

// "v4:n", or a window token "v4:n:..." that starts at position n.
std::uint64_t read_position(const std::string& token) {
  if (token.rfind("v4:", 0) != 0) return 0;
  try {
    // Without a second colon, find returns npos and substr runs to the end. "v4:12:x" gives "12";
    // "v4:" gives empty text, which throws and so reads as 0.
    return std::stoull(token.substr(3, token.find(':', 3) - 3));
  } catch (...) {
    return 0;
  }
}

std::string token_at(std::uint64_t position) { return "v4:" + std::to_string(position); }

}  // namespace

void FakeSyncLog::record(std::string calendar_id, std::string entity, std::string change, std::string user) {
  std::lock_guard lock(m_mutex);
  const std::uint64_t position = m_changes.size() + 1;
  m_changes.push_back({position, std::move(calendar_id), std::move(entity), std::move(change), std::move(user)});
}

void FakeSyncLog::queue_status(std::string word) {
  std::lock_guard lock(m_mutex);
  m_statuses.push_back(std::move(word));
}

void FakeSyncLog::repeat_token_next() {
  std::lock_guard lock(m_mutex);
  m_repeat_next = true;
}

std::vector<FakeSyncChange> FakeSyncLog::changes() const {
  std::lock_guard lock(m_mutex);
  return m_changes;
}

std::string FakeSyncLog::head_token() const {
  std::lock_guard lock(m_mutex);
  return token_at(m_changes.size());
}

FakeEnvelope FakeSyncLog::answer(const FakeEnvelope& request, const FakeRows& calendar_rows) {
  return answer(request, calendar_rows, [](const FakeSyncChange&) { return true; });
}

FakeEnvelope FakeSyncLog::answer(const FakeEnvelope& request, const FakeRows& calendar_rows,
                                 const std::function<bool(const FakeSyncChange&)>& visible) {
  std::lock_guard lock(m_mutex);
  const std::string sent = request.p3.empty() ? std::string() : request.p3[0];
  std::size_t page_size = 300;
  try {
    // At least 1, since a page of 0 would return the same token with has-more forever. Text that
    // is not a number keeps 300.
    if (request.p3.size() > 1) page_size = std::max<std::size_t>(1, std::stoul(request.p3[1]));
  } catch (...) {
  }
  std::string status = "ok";
  if (!m_statuses.empty()) {
    status = m_statuses.front();
    m_statuses.pop_front();
  }
  // Tested after the status word is taken, so a repeated token uses up a queued word too.
  if (m_repeat_next) {
    m_repeat_next = false;
    return FakeEnvelope::success("HAPI_SyncHorlane", {status, sent, "", "", "1"});
  }
  // A token past the end of the log is pulled back to the newest change.
  const std::uint64_t from = std::min<std::uint64_t>(read_position(sent), m_changes.size());
  std::uint64_t to = from;
  FakeRows rows;
  bool calendar_changed = false;
  // Counts rows, not positions: with page size 2 and five changes of which the second is hidden,
  // "v4:0" takes 1 and 3 and answers "v4:3" with has-more.
  for (; to < m_changes.size() && rows.size() < page_size; ++to) {
    const FakeSyncChange& c = m_changes[to];
    if (!visible(c)) continue;
    rows.push_back({std::to_string(c.position), "", c.calendar_id, c.entity, c.change});
    calendar_changed = calendar_changed || c.entity == "calendar";
  }
  const bool more = to < m_changes.size();
  FakeEnvelope reply =
      FakeEnvelope::success("HAPI_SyncHorlane", {status, token_at(to), "", "", more ? "1" : "0"}, std::move(rows));
  if (calendar_changed) reply.p5 = {{}, calendar_rows};
  return reply;
}

}  // namespace tavik::testing
