#include "testing/fake_calendar/fake_wellbeing_reflections.h"

#include <chrono>
#include <deque>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

namespace tavik::testing {

struct FakeWellbeingReflections::State {
  std::mutex mutex;
  FakeCalendarService* service = nullptr;
  FakeWellbeing* wellbeing = nullptr;
  std::optional<std::int64_t> server_now_ms;
  std::vector<FakeRecord> stray;
  std::deque<std::string> failures;

  std::int64_t now_ms() const {
    if (server_now_ms) return *server_now_ms;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

  HttpReply read(const FakeEnvelope& r) {
    std::lock_guard lock(mutex);
    const std::string& op = r.req;
    if (!failures.empty()) {
      const std::string code = failures.front();
      failures.pop_front();
      return HttpReply::json(FakeEnvelope::failure(op, code).to_json());
    }
    if (!service->accepts(r.p1, r.p2)) return HttpReply::json(FakeEnvelope::failure(op, "200003").to_json(), 401);
    if (r.p3.size() != 5 || r.p3[0] != "1") return HttpReply::json(FakeEnvelope::failure(op, "219910").to_json());
    const auto payload = nlohmann::json::parse(r.p3[4], nullptr, false);
    const FakeWellbeingModel model = wellbeing->model_for(r.p1);
    const bool success = r.p3[1] == model.generation() && payload.is_object() && payload.contains("date") &&
                         payload["date"].is_string();
    const std::string code = success ? "000000" : (r.p3[1] != model.generation() ? "219903" : "219910");
    FakeEnvelope e = success ? FakeEnvelope::success(op) : FakeEnvelope::failure(op, code);
    e.p2 = code;
    e.p3 = {"1", model.generation(), model.receipt(), "", "", "0", "current", std::to_string(now_ms()), "{}"};
    e.p5 = {{}, {}, {}, {}, {}};
    if (success) {
      const std::string date = payload["date"].get<std::string>();
      const std::string uuid = FakeWellbeingModel::derive_entry_uuid(r.p1, "reflection", "", date);
      FakeRecord record = model.find(uuid).value_or(FakeRecord{"reflection", uuid, 0, "", true, "", date, "{}"});
      e.p4.push_back(record.row());
      for (const auto& extra : stray) e.p4.push_back(extra.row());
    }
    return HttpReply::json(e.to_json());
  }
};

FakeWellbeingReflections::FakeWellbeingReflections(FakeCalendarService& service, FakeWellbeing& wellbeing)
    : m_state(std::make_shared<State>()) {
  m_state->service = &service;
  m_state->wellbeing = &wellbeing;
  service.script("HAPI_GetMyThreeGoodThings", [s = m_state](const FakeEnvelope& r) { return s->read(r); });
}

void FakeWellbeingReflections::put(const std::string& owner, const std::string& date, const std::string& body,
                                   std::int64_t version, bool deleted) {
  const std::string uuid = FakeWellbeingModel::derive_entry_uuid(owner, "reflection", "", date);
  m_state->wellbeing->edit([&](FakeWellbeingModel& m) {
    m.put(FakeRecord{"reflection", uuid, version, "", deleted, "", date, deleted ? "{}" : body});
  });
}

void FakeWellbeingReflections::add_stray_record(FakeRecord record) {
  std::lock_guard lock(m_state->mutex);
  m_state->stray.push_back(std::move(record));
}

void FakeWellbeingReflections::set_server_now_ms(std::int64_t ms) {
  std::lock_guard lock(m_state->mutex);
  m_state->server_now_ms = ms;
}

void FakeWellbeingReflections::fail_next(const std::string& code) {
  std::lock_guard lock(m_state->mutex);
  m_state->failures.push_back(code);
}

}  // namespace tavik::testing
