/*
 * Answers one scripted operation with a dry run: it takes the automation out of the request, picks
 * a text and a reminder time, and turns day, time and zone into one instant. The checks go from
 * session to envelope shape to generation to payload, and the first that fails decides the reply.
 * The model copy supplies only the generation and the receipt; the selection record exists in the
 * reply alone and is not stored.
 */
#include "testing/fake_calendar/fake_wellbeing_affirmation_preview.h"

#include <chrono>
#include <optional>
#include <sstream>

#include <date/tz.h>
#include <nlohmann/json.hpp>

namespace tavik::testing {
namespace {

using nlohmann::json;

// Milliseconds of `day` at "HH:MM" in `zone`; none when any part does not read.
std::optional<std::int64_t> delivery_ms(const std::string& day, const std::string& time, const std::string& zone) {
  // An unknown zone name makes make_zoned throw, so the whole conversion sits inside the try.
  try {
    std::istringstream in(day + " " + time);
    date::local_time<std::chrono::minutes> local;
    in >> date::parse("%F %H:%M", local);
    if (in.fail()) return std::nullopt;
    // Clock changes need a rule, or make_zoned would throw: a time that occurs twice takes its
    // first pass, and a skipped one moves to the moment of the change. In Europe/Berlin, 02:30 on
    // 2024-03-31 gives 01:00 UTC.
    const auto at = date::make_zoned(zone, local, date::choose::earliest).get_sys_time();
    return std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

// Both services are held by plain pointer, so they must outlive the script that shares this state.
struct FakeAffirmationPreview::State {
  FakeCalendarService* service = nullptr;
  FakeWellbeing* wellbeing = nullptr;

  HttpReply preview(const FakeEnvelope& r) const {
    const std::string& op = r.req;
    if (!service->accepts(r.p1, r.p2)) return HttpReply::json(FakeEnvelope::failure(op, "200003").to_json(), 401);
    if (r.p3.size() != 5 || r.p3[0] != "1") return HttpReply::json(FakeEnvelope::failure(op, "219910").to_json());
    const FakeWellbeingModel model = wellbeing->model_for(r.p1);
    FakeEnvelope e = FakeEnvelope::success(op);
    e.p2 = "000000";
    e.p3 = {"1", model.generation(), model.receipt(), "", "", "0", "current", "0", "{}"};
    e.p5 = {{}, {}, {}, {}, {}};
    // Refusals from here on carry the same header as a success, so a caller with a stale
    // generation learns the current one.
    auto refuse = [&](const std::string& code) {
      FakeEnvelope f = FakeEnvelope::failure(op, code);
      f.p3 = e.p3;
      f.p5 = e.p5;
      f.p2 = code;
      return HttpReply::json(f.to_json());
    };
    if (r.p3[1] != model.generation()) return refuse("219903");
    const json payload = json::parse(r.p3[4], nullptr, false);
    if (!payload.is_object() || !payload.contains("automation") || !payload["automation"].is_object()) {
      return refuse("219910");
    }
    const json& automation = payload["automation"];
    const std::string day = payload.value("date", "");
    const std::string reminder_uuid = payload.value("reminder_uuid", "");
    std::optional<json> text;
    for (const auto& t : automation.value("texts", json::array())) {
      if (t.is_object() && t.value("enabled", false)) {
        text = t;
        break;
      }
    }
    // Stays empty when no reminder has the uuid asked for; delivery_ms then reads no time and the
    // request is refused.
    std::string time;
    for (const auto& rem : automation.value("reminders", json::array())) {
      if (rem.is_object() && rem.value("uuid", "") == reminder_uuid) time = rem.value("time", "");
    }
    auto at = delivery_ms(day, time, automation.value("time_zone", ""));
    if (!text || !at) return refuse("219910");
    const json body = {{"text_uuid", text->value("uuid", "")}, {"text", text->value("text", "")}, {"date", day},
                       {"reminder_uuid", reminder_uuid},      {"at_ms", *at},
                       {"config_version", automation.value("version", 0)}};
    // The uuid is derived from account, reminder and day; the chosen text and the time play no
    // part in it.
    FakeRecord record{"affirmation_selection",
                      FakeWellbeingModel::derive_entry_uuid(r.p1, "affirmation_selection", reminder_uuid, day),
                      0, "", false, "", day, body.dump()};
    e.p4.push_back(record.row());
    return HttpReply::json(e.to_json());
  }
};

FakeAffirmationPreview::FakeAffirmationPreview(FakeCalendarService& service, FakeWellbeing& wellbeing)
    : m_state(std::make_shared<State>()) {
  m_state->service = &service;
  m_state->wellbeing = &wellbeing;
  service.script("HAPI_PreviewMyAffirmation", [s = m_state](const FakeEnvelope& r) { return s->preview(r); });
}

}  // namespace tavik::testing
