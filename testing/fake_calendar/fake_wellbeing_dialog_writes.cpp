/*
 * Applies the dialogs' writes to the model, each as checks first and storing last, so a refusal
 * leaves both the model and `changed` untouched. Every accepted record goes through store(), which
 * raises the version, lets the model assign the revision and reports the stored result.
 * Automations and reflections live under uuids derived from the owner, so they are found without a
 * search and guarded by the version the client expects. Creating a habit has no expected version
 * and instead requires an unused habit uuid.
 */
#include "testing/fake_calendar/fake_wellbeing_dialog_writes.h"

#include <nlohmann/json.hpp>

namespace tavik::testing {
namespace {

using nlohmann::json;

// Only a version conflict has the status "conflict"; other codes, kFakeHabitGone included, are
// reported as "validation".
FakeOutcome refused(const std::string& uuid, const char* code) {
  return {uuid, std::string(code) == kFakeVersionConflict ? "conflict" : "validation", code};
}

std::string text(const json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Stores `record` one version on, its body's version following, and
// reports it as applied.
FakeOutcome store(FakeWellbeingModel& model, FakeRecord record, const std::string& operation_uuid,
                  std::vector<FakeRecord>& changed) {
  // Callers pass the current version, or 0 for a new record, which is thus stored as version 1.
  ++record.version;
  record.revision.clear();  // the model gives a new version its revision
  // A version inside the body must agree with the record's; a body without one is stored as it
  // came.
  if (json body = json::parse(record.body, nullptr, false); body.is_object() && body.contains("version")) {
    body["version"] = record.version;
    record.body = body.dump();
  }
  model.put(record);
  // Read back because the revision is filled in by the model, and both the outcome and `changed`
  // have to carry it.
  const FakeRecord stored = model.find(record.uuid).value_or(record);
  changed.push_back(stored);
  FakeOutcome applied{operation_uuid, "applied"};
  applied.objects = json::array({json{{"kind", stored.kind},
                                      {"uuid", stored.uuid},
                                      {"version", stored.version},
                                      {"revision", stored.revision},
                                      {"deleted", stored.deleted}}})
                        .dump();
  return applied;
}

// The stored object's version must be the one the client edited.
bool expected_matches(const FakeWellbeingModel& model, const std::string& uuid, const json& payload) {
  // A record that does not exist counts as version 0, so a first save expects 0. A deleted record
  // still has its version, and saving over it must name that one.
  const auto stored = model.find(uuid);
  const std::int64_t current = stored ? stored->version : 0;
  auto it = payload.find("expected_version");
  return it != payload.end() && it->is_number_integer() && it->get<std::int64_t>() == current;
}

}  // namespace

bool is_wellbeing_dialog_write(const std::string& op) {
  return op == "HAPI_CreateWellbeingHabit" || op == "HAPI_PutMyThreeGoodThings" ||
         op == "HAPI_DeleteMyThreeGoodThings" || op == "HAPI_SetMyAffirmationAutomation";
}

FakeOutcome apply_wellbeing_dialog_write(FakeWellbeingModel& model, const std::string& owner, const std::string& op,
                                         const std::string& operation_uuid, const std::string& payload_json,
                                         std::vector<FakeRecord>& changed) {
  const json payload = json::parse(payload_json, nullptr, false);
  if (!payload.is_object()) return refused(operation_uuid, kFakeInvalidWrite);
  if (op == "HAPI_CreateWellbeingHabit") {
    auto habit = payload.find("habit");
    auto policy = payload.find("policy");
    if (habit == payload.end() || policy == payload.end() || !habit->is_object() || !policy->is_object()) {
      return refused(operation_uuid, kFakeInvalidWrite);
    }
    const std::string habit_uuid = text(*habit, "uuid");
    const std::string policy_uuid = text(*policy, "uuid");
    if (habit_uuid.empty() || policy_uuid.empty() || model.find(habit_uuid)) {
      return refused(operation_uuid, kFakeInvalidWrite);
    }
    // The policy is stored first and so comes first in `changed`; the returned outcome lists the
    // habit alone.
    store(model, {"policy", policy_uuid, 0, "", false, habit_uuid, text(*policy, "effective_from"), policy->dump()},
          operation_uuid, changed);
    return store(model, {"habit", habit_uuid, 0, "", false, "", text(*habit, "start_date"), habit->dump()},
                 operation_uuid, changed);
  }
  if (op == "HAPI_SetMyAffirmationAutomation") {
    // Derived from owner and kind with no habit or date, which gives each owner a single
    // automation record.
    const std::string uuid = FakeWellbeingModel::derive_entry_uuid(owner, "affirmations", "", "");
    auto automation = payload.find("automation");
    if (automation == payload.end() || !automation->is_object()) return refused(operation_uuid, kFakeInvalidWrite);
    if (!expected_matches(model, uuid, payload)) return refused(operation_uuid, kFakeVersionConflict);
    return store(model, {"affirmations", uuid, model.find(uuid) ? model.find(uuid)->version : 0, "", false, "", "",
                         automation->dump()},
                 operation_uuid, changed);
  }
  // Anything that is not one of the operations above or a put is handled as a delete, so callers
  // must first ask is_wellbeing_dialog_write().
  const bool put = op == "HAPI_PutMyThreeGoodThings";
  const json reflection = put ? payload.value("reflection", json()) : json();
  // A save carries its date inside the reflection, a delete at the top of the payload.
  const std::string date = put ? text(reflection, "date") : text(payload, "date");
  if (date.empty() || (put && !reflection.is_object())) return refused(operation_uuid, kFakeInvalidWrite);
  const std::string uuid = FakeWellbeingModel::derive_entry_uuid(owner, "reflection", "", date);
  if (!expected_matches(model, uuid, payload)) return refused(operation_uuid, kFakeVersionConflict);
  const auto stored = model.find(uuid);
  // Reached when the version matched but nothing is there to delete: a day without a record and
  // expected version 0, or a repeated delete that names the deleted record's version.
  if (!put && (!stored || stored->deleted)) return refused(operation_uuid, kFakeHabitGone);
  // A delete keeps the record, marked and with an empty body, so versions go on counting: save
  // gives 1, delete 2, and a new save expects 2 and gives 3.
  FakeRecord record = stored.value_or(FakeRecord{"reflection", uuid, 0, "", true, "", date, "{}"});
  record.deleted = !put;
  record.body = put ? reflection.dump() : "{}";
  return store(model, record, operation_uuid, changed);
}

}  // namespace tavik::testing
