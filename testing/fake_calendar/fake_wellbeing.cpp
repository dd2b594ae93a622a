#include "testing/fake_calendar/fake_wellbeing.h"

#include <cstdio>
#include <string>

namespace tavik::testing {
namespace {

std::string receipt_text(std::size_t n) {
  char buf[65];
  std::snprintf(buf, sizeof buf, "%064zx", n);
  return buf;
}

}  // namespace

FakeWellbeing::FakeWellbeing(FakeCalendarService& service, std::string generation)
    : m_state(std::make_shared<State>()) {
  m_state->generation = std::move(generation);
  auto state = m_state;
  auto write = [state](const FakeEnvelope& request) {
    const std::string op = request.req;
    std::lock_guard lock(state->mutex);
    if (request.p3.size() != 5) return HttpReply::json(FakeEnvelope::failure(op, "219910").to_json());
    FakeEnvelope reply = FakeEnvelope::success(op);
    if (request.p3[1] != state->generation) {
      reply = FakeEnvelope::failure(op, "219903");
    } else {
      reply.p2 = "000000";
    }
    FakeRows outcomes;
    auto apply = [&](const std::string& uuid, const std::string& payload) {
      const bool repeat = state->seen[uuid]++ > 0;
      if (!repeat) state->applied.push_back(payload);
      outcomes.push_back({uuid, repeat ? "replayed" : "applied", "000000", "null", "null", "0"});
    };
    if (reply.p1 == "Success") {
      if (request.p4.empty()) apply(request.p3[2], request.p3[4]);
      for (const auto& item : request.p4) {
        if (item.size() == 2) apply(item[0], item[1]);
      }
    }
    reply.p3 = {"1", state->generation, receipt_text(++state->receipts), "", "", "0", "current", "0", "{}"};
    reply.p5 = {{}, {}, outcomes, {}, {}};
    return HttpReply::json(reply.to_json());
  };
  // Answers every stored habit named in the payload with its policies; the
  // payload is matched as text, which is enough for the one-habit reads made.
  auto read_habit = [state](const FakeEnvelope& request) {
    const std::string op = request.req;
    std::lock_guard lock(state->mutex);
    if (request.p3.size() != 5) return HttpReply::json(FakeEnvelope::failure(op, "219910").to_json());
    if (request.p3[1] != state->generation) return HttpReply::json(FakeEnvelope::failure(op, "219903").to_json());
    state->read_receipts.push_back(request.p3[3]);
    const std::string& payload = request.p3[4];
    FakeRows records;
    for (const auto& r : state->records) {
      if (r[0] == "habit" && payload.find('"' + r[1] + '"') != std::string::npos) records.push_back(r);
    }
    for (const auto& r : state->records) {
      if (r[0] == "policy" && payload.find('"' + r[5] + '"') != std::string::npos) records.push_back(r);
    }
    FakeEnvelope reply = FakeEnvelope::success(op);
    reply.p2 = "000000";
    reply.p3 = {"1", state->generation, receipt_text(state->receipts), "", "", "0", "current",
                std::to_string(state->server_now_ms),
                R"({"sections":{"habits":{"complete":true,"next_cursor":""},"policies":{"complete":true,"next_cursor":""}}})"};
    reply.p4 = std::move(records);
    reply.p5 = {{}, {}, {}, {}, {}};
    return HttpReply::json(reply.to_json());
  };
  service.script("HAPI_GetMyWellbeingHabit", read_habit);
  service.script("HAPI_PutWellbeingHabitLog", write);
  service.script("HAPI_DeleteWellbeingHabitLog", write);
}

void FakeWellbeing::put_record(FakeTexts record) {
  std::lock_guard lock(m_state->mutex);
  for (auto& r : m_state->records) {
    if (r[1] == record[1]) {
      r = std::move(record);
      return;
    }
  }
  m_state->records.push_back(std::move(record));
}

void FakeWellbeing::set_server_now_ms(std::int64_t ms) {
  std::lock_guard lock(m_state->mutex);
  m_state->server_now_ms = ms;
}

std::vector<std::string> FakeWellbeing::read_receipts() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->read_receipts;
}

std::vector<std::string> FakeWellbeing::applied() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->applied;
}

std::size_t FakeWellbeing::deliveries(const std::string& uuid) const {
  std::lock_guard lock(m_state->mutex);
  auto found = m_state->seen.find(uuid);
  return found == m_state->seen.end() ? 0 : found->second;
}

}  // namespace tavik::testing
