#include "testing/fake_calendar/fake_wellbeing.h"

#include <cstdio>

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
  service.script("HAPI_PutWellbeingHabitLog", write);
  service.script("HAPI_DeleteWellbeingHabitLog", write);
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
