/*
 * Applies habit patches, habit deletions and timer writes to the model it is handed, each answered
 * with one outcome. The entry point parses the payload and picks a handler, which finds the target
 * record and compares versions before it writes, so a refused write leaves the model as it was.
 * Handlers write through store(), which raises the version and appends the stored record to
 * `changed`. That list then becomes the object references of the outcome, so a caller that wants
 * only this write named must pass it in empty.
 */
#include "testing/fake_calendar/fake_wellbeing_habit_writes.h"

#include <chrono>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace tavik::testing {
namespace {

using nlohmann::json;

// The status follows from the code: a version conflict gives "conflict", every other code
// "validation". The comparison goes through std::string because two const char* would be compared
// by address.
FakeOutcome refused(const std::string& uuid, const char* code) {
  return {uuid, std::string(code) == kFakeVersionConflict ? "conflict" : "validation", code};
}

std::string text(const json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A missing or non-integer member reads as -1, which matches no stored version, so a client that
// leaves out an expected version is refused rather than taken to mean 0.
std::int64_t integer(const json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_number_integer() ? it->get<std::int64_t>() : -1;
}

// Stores `record` one version on, its body's version following.
FakeRecord store(FakeWellbeingModel& model, FakeRecord record, json body, std::vector<FakeRecord>& changed) {
  // The version has to be in the record and in the body before put(), because the revision is
  // hashed over both: a record at version 3 is written as 4 with "version": 4 in its body.
  // Clearing the old revision is what makes put() work out a new one.
  ++record.version;
  record.revision.clear();
  body["version"] = record.version;
  record.body = body.dump();
  model.put(record);
  // put() fills in revision and owner on its own copy, so the record is read back; the local one
  // still has an empty revision.
  const FakeRecord stored = model.find(record.uuid).value_or(record);
  changed.push_back(stored);
  return stored;
}

FakeOutcome applied(const std::string& operation_uuid, const std::vector<FakeRecord>& changed) {
  FakeOutcome outcome{operation_uuid, "applied"};
  json objects = json::array();
  for (const auto& r : changed) {
    objects.push_back({{"kind", r.kind}, {"uuid", r.uuid}, {"version", r.version}, {"revision", r.revision},
                       {"deleted", r.deleted}});
  }
  outcome.objects = objects.dump();
  return outcome;
}

// A patch may carry a policy. Both version checks come before the first store(), so a stale policy
// version also holds back the habit's changes. The policy is stored first and is therefore named
// first in the outcome.
FakeOutcome patch_habit(FakeWellbeingModel& model, const std::string& op_uuid, const json& payload,
                        std::vector<FakeRecord>& changed) {
  auto habit = model.find(text(payload, "habit_uuid"));
  if (!habit || habit->kind != "habit" || habit->deleted) return refused(op_uuid, kFakeHabitGone);
  if (integer(payload, "expected_version") != habit->version) return refused(op_uuid, kFakeVersionConflict);
  json body = json::parse(habit->body, nullptr, false);
  if (!body.is_object()) return refused(op_uuid, kFakeInvalidWrite);
  // Only these members can be patched, and others in the payload are ignored. An absent member
  // keeps its stored value, while one sent as null overwrites it with null.
  for (const char* member : {"title", "question", "colour", "colour2", "colour3", "tags", "description", "time_of_day"}) {
    if (payload.contains(member)) body[member] = payload[member];
  }
  if (auto policy = payload.find("policy"); policy != payload.end()) {
    const std::string uuid = text(*policy, "uuid");
    const auto stored = model.find(uuid);
    // A policy the model does not know counts as version 0, so adding one needs an explicit
    // "policy_expected_version": 0, and replacing one stored at version 2 needs 2.
    if (uuid.empty() || integer(payload, "policy_expected_version") != (stored ? stored->version : 0)) {
      return refused(op_uuid, kFakeVersionConflict);
    }
    store(model,
          stored.value_or(FakeRecord{"policy", uuid, 0, "", false, habit->uuid, text(*policy, "effective_from"), "{}"}),
          *policy, changed);
  }
  store(model, *habit, body, changed);
  return applied(op_uuid, changed);
}

// The record stays in the model one version on, marked deleted, so a second delete finds it and is
// answered with kFakeHabitGone.
FakeOutcome delete_habit(FakeWellbeingModel& model, const std::string& op_uuid, const json& payload,
                         std::vector<FakeRecord>& changed) {
  auto habit = model.find(text(payload, "habit_uuid"));
  if (!habit || habit->kind != "habit" || habit->deleted) return refused(op_uuid, kFakeHabitGone);
  if (integer(payload, "expected_version") != habit->version) return refused(op_uuid, kFakeVersionConflict);
  FakeRecord gone = *habit;
  gone.deleted = true;
  json body = json::parse(habit->body, nullptr, false);
  body["deleted"] = true;
  store(model, gone, body, changed);
  return applied(op_uuid, changed);
}

std::string utc_date(std::int64_t ms) {
  // floor rounds towards the earlier day, also before 1970: 86400000 gives 1970-01-02 and -1 gives
  // 1969-12-31.
  const std::chrono::year_month_day d{std::chrono::floor<std::chrono::days>(
      std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(ms)))};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(d.year()), unsigned(d.month()), unsigned(d.day()));
  return text;
}

// Closes the running stretch of a timer body at `now_ms`.
void close_stretch(json& body, std::int64_t now_ms) {
  // A paused timer has no open stretch, so finishing or cancelling it adds no segment.
  if (body.value("state", "") != "running") return;
  body["segments"].push_back({{"start_ms", body.value("running_since_ms", std::int64_t{0})}, {"end_ms", now_ms}});
  body["running_since_ms"] = 0;
}

FakeOutcome timer_write(FakeWellbeingModel& model, const std::string& op, const std::string& op_uuid,
                        const json& payload, std::int64_t now_ms, std::vector<FakeRecord>& changed) {
  const std::string uuid = text(payload, "timer_uuid");
  if (op == "HAPI_StartWellbeingTimer") {
    auto habit = model.find(text(payload, "habit_uuid"));
    if (!habit || habit->kind != "habit" || habit->deleted) return refused(op_uuid, kFakeHabitGone);
    if (integer(payload, "expected_habit_version") != habit->version) return refused(op_uuid, kFakeVersionConflict);
    // The client chooses the timer's uuid. One already in use, even by a closed timer, is refused,
    // since put() would replace that record.
    if (uuid.empty() || model.find(uuid)) return refused(op_uuid, kFakeInvalidWrite);
    std::string policy_uuid, zone = "UTC";
    // When the habit has several live policies, the last one in record order wins; with none, the
    // zone stays "UTC".
    for (const auto& r : model.records()) {
      if (r.kind == "policy" && r.parent_uuid == habit->uuid && !r.deleted) {
        const json p = json::parse(r.body, nullptr, false);
        policy_uuid = r.uuid;
        zone = p.value("time_zone", zone);
      }
    }
    json body{{"uuid", uuid},          {"habit_uuid", habit->uuid},       {"policy_uuid", policy_uuid},
              {"time_zone", zone},     {"state", "running"},               {"mode", text(payload, "mode")},
              {"target_ms", integer(payload, "target_ms")}, {"running_since_ms", now_ms},
              {"segments", json::array()}, {"started_at_ms", now_ms},      {"finished_at_ms", 0},
              {"version", 0}};
    store(model, {"timer", uuid, 0, "", false, habit->uuid, "", "{}"}, body, changed);
    return applied(op_uuid, changed);
  }
  auto timer = model.find(uuid);
  // Closing a timer marks it deleted, so a second finish or cancel ends here.
  if (!timer || timer->kind != "timer" || timer->deleted) return refused(op_uuid, kFakeHabitGone);
  if (integer(payload, "expected_version") != timer->version) return refused(op_uuid, kFakeVersionConflict);
  json body = json::parse(timer->body, nullptr, false);
  FakeRecord record = *timer;
  const std::string action = op == "HAPI_FinishWellbeingTimer" ? "finish" : text(payload, "action");
  // Pausing needs a running timer and resuming a paused one; cancel and finish take either. The
  // changes are made to copies, so the refusal below loses nothing stored.
  if (action == "pause" && body.value("state", "") == "running") {
    close_stretch(body, now_ms);
    body["state"] = "paused";
  } else if (action == "resume" && body.value("state", "") == "paused") {
    body["state"] = "running";
    body["running_since_ms"] = now_ms;
  } else if (action == "cancel" || action == "finish") {
    close_stretch(body, now_ms);
    body["finished_at_ms"] = now_ms;
    // A closed timer is no longer open: habit reads stop carrying it.
    record.deleted = true;
    record.parent_uuid.clear();
  } else {
    return refused(op_uuid, kFakeInvalidWrite);
  }
  if (action == "finish") {
    std::int64_t elapsed = 0;
    // Only the segments count, not the pauses between them: 1000 to 4000 and 10000 to 12000 give
    // 5000.
    for (const auto& s : body["segments"]) elapsed += s.value("end_ms", std::int64_t{0}) - s.value("start_ms", std::int64_t{0});
    const std::string habit = text(body, "habit_uuid");
    // The timer's uuid takes the place of the date, so two timers of one habit finished on the
    // same day get separate entries.
    const std::string entry_uuid = FakeWellbeingModel::derive_entry_uuid("", "timer", habit, uuid);
    const std::string date = utc_date(now_ms);
    json entry{{"uuid", entry_uuid},         {"habit_uuid", habit},       {"kind", "observation"},
               {"date", date},         {"value", std::to_string(elapsed)}, {"checked", json::array()},
               {"status", ""},         {"reporting_complete", false}, {"note", ""},
               {"occurred_at_ms", now_ms}, {"session_uuid", uuid},  {"source", "timer"},
               {"created_at_ms", now_ms}, {"updated_at_ms", now_ms}, {"deleted", false}};
    store(model, {"entry", entry_uuid, 0, "", false, habit, date, "{}"}, entry, changed);
  }
  store(model, record, body, changed);
  return applied(op_uuid, changed);
}

}  // namespace

bool is_wellbeing_habit_write(const std::string& op) {
  return op == "HAPI_PatchWellbeingHabit" || op == "HAPI_DeleteWellbeingHabit" || op == "HAPI_StartWellbeingTimer" ||
         op == "HAPI_UpdateWellbeingTimer" || op == "HAPI_FinishWellbeingTimer";
}

FakeOutcome apply_wellbeing_habit_write(FakeWellbeingModel& model, const std::string& op,
                                        const std::string& operation_uuid, const std::string& payload_json,
                                        std::int64_t now_ms, std::vector<FakeRecord>& changed) {
  const json payload = json::parse(payload_json, nullptr, false);
  if (!payload.is_object()) return refused(operation_uuid, kFakeInvalidWrite);
  if (op == "HAPI_PatchWellbeingHabit") return patch_habit(model, operation_uuid, payload, changed);
  if (op == "HAPI_DeleteWellbeingHabit") return delete_habit(model, operation_uuid, payload, changed);
  // Any operation that is neither a patch nor a deletion is treated as a timer write, so callers
  // ask is_wellbeing_habit_write() first, and its list must stay in step with this dispatch.
  return timer_write(model, op, operation_uuid, payload, now_ms, changed);
}

}  // namespace tavik::testing
