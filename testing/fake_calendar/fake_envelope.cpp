/*
 * Turns an envelope into a JSON object and back, and builds the success and failure answers.
 * Writing puts out req and p1 to p6 even when empty, but Token, UserId and Email only when set.
 * Reading forgives absence, not type: a missing or null member keeps its default, while a text or
 * row member of the wrong type fails the whole read.
 */
#include "testing/fake_calendar/fake_envelope.h"

#include <nlohmann/json.hpp>

namespace tavik::testing {
namespace {

using nlohmann::json;

json to_value(const FakeEnvelope& e) {
  json out = json::object();
  out["req"] = e.req;
  out["p1"] = e.p1;
  out["p2"] = e.p2;
  out["p3"] = e.p3;
  out["p4"] = e.p4;
  out["p5"] = e.p5;
  json nested = json::array();
  // Recurses into the nested envelopes and ends at those whose p6 is empty.
  for (const auto& n : e.p6) nested.push_back(to_value(n));
  out["p6"] = std::move(nested);
  if (e.token) out["Token"] = *e.token;
  if (e.user_id) out["UserId"] = *e.user_id;
  if (e.email) out["Email"] = *e.email;
  return out;
}

FakeEnvelope from_value(const json& v) {
  FakeEnvelope e;
  auto text = [&](const char* key) {
    return v.contains(key) && !v[key].is_null() ? v[key].get<std::string>() : std::string();
  };
  e.req = text("req");
  e.p1 = text("p1");
  e.p2 = text("p2");
  if (v.contains("p3") && !v["p3"].is_null()) e.p3 = v["p3"].get<FakeTexts>();
  if (v.contains("p4") && !v["p4"].is_null()) e.p4 = v["p4"].get<FakeRows>();
  if (v.contains("p5") && !v["p5"].is_null()) e.p5 = v["p5"].get<std::vector<FakeRows>>();
  if (v.contains("p6") && !v["p6"].is_null()) {
    for (const auto& n : v["p6"]) e.p6.push_back(from_value(n));
  }
  if (v.contains("Token") && !v["Token"].is_null()) e.token = v["Token"].get<std::string>();
  if (v.contains("UserId") && !v["UserId"].is_null()) e.user_id = v["UserId"].get<std::string>();
  if (v.contains("Email") && !v["Email"].is_null()) e.email = v["Email"].get<std::string>();
  return e;
}

}  // namespace

// The texts must be valid UTF-8, because dump throws on anything else.
std::string FakeEnvelope::to_json() const { return to_value(*this).dump(); }

std::optional<FakeEnvelope> FakeEnvelope::from_json(std::string_view text) {
  try {
    json v = json::parse(text);
    // Text such as "[]" is valid JSON but has no members to read.
    if (!v.is_object()) return std::nullopt;
    return from_value(v);
  } catch (const json::exception&) {
    // Reached for malformed JSON and also for a type mismatch thrown inside from_value.
    return std::nullopt;
  }
}

FakeEnvelope FakeEnvelope::success(std::string op, FakeTexts p3, FakeRows p4,
                                   std::vector<FakeRows> p5) {
  FakeEnvelope e;
  e.req = std::move(op);
  e.p1 = "Success";
  e.p3 = std::move(p3);
  e.p4 = std::move(p4);
  e.p5 = std::move(p5);
  return e;
}

FakeEnvelope FakeEnvelope::failure(std::string op, std::string code) {
  FakeEnvelope e;
  e.req = std::move(op);
  // The code travels in p2, which a success leaves empty.
  e.p1 = "Fail";
  e.p2 = std::move(code);
  return e;
}

}  // namespace tavik::testing
