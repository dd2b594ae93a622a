/*
 * Keeps the records in one list keyed by uuid and works out the values a client can compare:
 * revisions, receipts and derived identifiers. Lookups hand out copies, so a changed record takes
 * effect only once it goes back through put(), which replaces by uuid. A log write passes its
 * checks first, then gets its new version, body and revision in that order, and is stored last.
 */
#include "testing/fake_calendar/fake_wellbeing_model.h"
#include "testing/fake_calendar/fake_row_columns.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace tavik::testing {
namespace {

using nlohmann::json;

std::string hex(const unsigned char* bytes, std::size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

// Leaves the raw bytes in `out`, which must hold EVP_MAX_MD_SIZE bytes, and returns them as hex.
// Revisions use the text, derived uuids the raw bytes.
std::string digest(const EVP_MD* md, const std::string& data, unsigned char* out, unsigned* len) {
  EVP_Digest(data.data(), data.size(), out, len, md, nullptr);
  return hex(out, *len);
}

std::string text_member(const json& object, const char* key) {
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// A missing or non-integer member reads as 0, so a log write without "expected_version" passes
// only when no entry is stored yet.
std::int64_t integer_member(const json& object, const char* key) {
  auto found = object.find(key);
  return found != object.end() && found->is_number_integer() ? found->get<std::int64_t>() : 0;
}

FakeOutcome refused(const std::string& uuid, const char* code) {
  return {uuid, std::string(code) == kFakeVersionConflict ? "conflict" : "validation", code};
}

}  // namespace

// The order must match the record_column indices that from_row() reads by. The owner is left out.
FakeTexts FakeRecord::row() const {
  return {kind, uuid, std::to_string(version), revision, deleted ? "1" : "0", parent_uuid, date, body};
}

std::string FakeRecord::object_refs() const {
  return json::array({json{{"kind", kind}, {"uuid", uuid}, {"version", version}, {"revision", revision},
                           {"deleted", deleted}}})
      .dump();
}

// The inverse of row(), without an owner. A version text that does not start with a number, or is
// out of range, makes the whole row unusable.
std::optional<FakeRecord> FakeRecord::from_row(const FakeTexts& row) {
  if (row.size() != 8) return std::nullopt;
  FakeRecord r;
  r.kind = row[record_column::kind];
  r.uuid = row[record_column::uuid];
  try {
    r.version = std::stoll(row[record_column::version]);
  } catch (...) {
    return std::nullopt;
  }
  r.revision = row[record_column::revision];
  r.deleted = row[record_column::deleted] == "1";
  r.parent_uuid = row[record_column::parent_uuid];
  r.date = row[record_column::date];
  r.body = row[record_column::body];
  return r;
}

FakeTexts FakeOutcome::row() const { return {operation_uuid, status, code, conflicts, objects, "0"}; }

FakeWellbeingModel::FakeWellbeingModel(std::string generation)
    : m_generation(std::move(generation)), m_receipt(64, '0') {}

// Stored records keep their revisions; only those worked out afterwards include the new
// generation.
void FakeWellbeingModel::roll_over(std::string generation) { m_generation = std::move(generation); }

const std::string& FakeWellbeingModel::next_receipt() {
  // Room for 64 digits and the terminator. The counter is written in hex, so the first receipt
  // ends in 1 and the tenth in "a".
  char buf[65];
  std::snprintf(buf, sizeof buf, "%064llx", static_cast<unsigned long long>(++m_receipts));
  m_receipt = buf;
  return m_receipt;
}

// Hashes generation, uuid, version and body, so it must run after the version and body are final.
// The deleted flag and the date are not covered; a deletion changes the revision through its
// version.
std::string FakeWellbeingModel::revision_for(const FakeRecord& r) const {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned len = 0;
  return digest(EVP_sha256(), m_generation + "/" + r.uuid + "/" + std::to_string(r.version) + "/" + r.body, out,
                &len);
}

void FakeWellbeingModel::put(FakeRecord record) {
  if (record.version > 0 && record.revision.empty()) record.revision = revision_for(record);
  auto found = std::find_if(m_records.begin(), m_records.end(),
                            [&](const FakeRecord& r) { return r.uuid == record.uuid; });
  // Replacing in place keeps the record order, which the reads page by. Keeping the known owner
  // matters because a record without one is visible to every account.
  if (found != m_records.end()) {
    if (record.owner.empty()) record.owner = found->owner;
    *found = std::move(record);
  } else {
    m_records.push_back(std::move(record));
  }
}

FakeWellbeingModel FakeWellbeingModel::seen_by(const std::string& owner) const {
  // Works on a copy, so later changes to the returned model do not reach this one.
  FakeWellbeingModel out = *this;
  std::erase_if(out.m_records, [&](const FakeRecord& r) { return !r.owner.empty() && r.owner != owner; });
  return out;
}

void FakeWellbeingModel::claim_unowned(const std::string& owner) {
  for (auto& r : m_records) {
    if (r.owner.empty()) r.owner = owner;
  }
}

void FakeWellbeingModel::put_habit(const std::string& uuid, std::int64_t version, const std::string& start_date,
                                   const std::string& body) {
  put({"habit", uuid, version, "", false, "", start_date, body});
}

void FakeWellbeingModel::put_policy(const std::string& uuid, const std::string& habit_uuid,
                                    const std::string& effective_from, const std::string& body) {
  put({"policy", uuid, 1, "", false, habit_uuid, effective_from, body});
}

void FakeWellbeingModel::put_settings(const std::string& owner, const std::string& body) {
  put({"settings", derive_entry_uuid(owner, "settings", "", ""), 1, "", false, "", "", body});
}

// Deleted records are found too, so callers that need a live one check the flag themselves.
std::optional<FakeRecord> FakeWellbeingModel::find(const std::string& uuid) const {
  for (const auto& r : m_records) {
    if (r.uuid == uuid) return r;
  }
  return std::nullopt;
}

FakeRows FakeWellbeingModel::habit_read(const std::vector<std::string>& habit_uuids) const {
  auto named = [&](const std::string& uuid) {
    return std::find(habit_uuids.begin(), habit_uuids.end(), uuid) != habit_uuids.end();
  };
  FakeRows rows;
  // Two passes put every habit before the first policy. Within each pass the order is that of the
  // records, not of the requested uuids.
  for (const auto& r : m_records) {
    if (r.kind == "habit" && named(r.uuid)) rows.push_back(r.row());
  }
  for (const auto& r : m_records) {
    if (r.kind == "policy" && named(r.parent_uuid)) rows.push_back(r.row());
  }
  return rows;
}

FakeOutcome FakeWellbeingModel::apply_habit_log(const std::string& owner, const std::string& op,
                                                const std::string& operation_uuid, const std::string& payload_json,
                                                std::vector<FakeRecord>& changed) {
  json payload = json::parse(payload_json, nullptr, false);
  if (!payload.is_object()) return refused(operation_uuid, kFakeInvalidWrite);
  const std::string habit_uuid = text_member(payload, "habit_uuid");
  auto habit = find(habit_uuid);
  if (!habit || habit->kind != "habit" || habit->deleted) return refused(operation_uuid, kFakeHabitGone);
  // This version is optional: a log write that leaves it out is not checked against the habit.
  if (payload.contains("expected_habit_version") &&
      integer_member(payload, "expected_habit_version") != habit->version) {
    return refused(operation_uuid, kFakeVersionConflict);
  }

  const bool put_entry = op == "HAPI_PutWellbeingHabitLog";
  json entry;
  std::string entry_uuid;
  if (put_entry) {
    auto found = payload.find("entry");
    if (found == payload.end() || !found->is_object()) return refused(operation_uuid, kFakeInvalidWrite);
    entry = *found;
    entry_uuid = text_member(entry, "uuid");
    const std::string kind = text_member(entry, "kind");
    const std::string date = text_member(entry, "date");
    if (text_member(entry, "habit_uuid") != habit_uuid || date.empty()) {
      return refused(operation_uuid, kFakeInvalidWrite);
    }
    // Two devices answering the same day must address the same entry.
    if ((kind == "day" || kind == "period") && entry_uuid != derive_entry_uuid(owner, kind, habit_uuid, date)) {
      return refused(operation_uuid, kFakeInvalidWrite);
    }
    // Other kinds may use an identifier of the client's choosing, as long as there is one.
    if (entry_uuid.empty()) return refused(operation_uuid, kFakeInvalidWrite);
  } else {
    entry_uuid = text_member(payload, "entry_uuid");
  }

  auto stored = find(entry_uuid);
  // A uuid that already belongs to another kind of record or to another habit must not be
  // overwritten.
  if (stored && (stored->kind != "entry" || stored->parent_uuid != habit_uuid)) {
    return refused(operation_uuid, kFakeInvalidWrite);
  }
  if (!put_entry && (!stored || stored->deleted)) return refused(operation_uuid, kFakeHabitGone);
  const std::int64_t current = stored ? stored->version : 0;
  // A deleted entry still counts with its version: created at 1 and deleted at 2, it is brought
  // back by a put that expects 2 and becomes version 3. A conflict names the stored version so
  // that the client can catch up.
  if (integer_member(payload, "expected_version") != current) {
    FakeOutcome conflict = refused(operation_uuid, kFakeVersionConflict);
    conflict.conflicts = json::array({json{{"kind", "entry"}, {"uuid", entry_uuid}}}).dump();
    if (stored) conflict.objects = stored->object_refs();
    return conflict;
  }

  FakeRecord record = stored.value_or(FakeRecord{"entry", entry_uuid, 0, "", false, habit_uuid, "", "{}"});
  record.version = current + 1;
  if (put_entry) {
    // The service's version and deleted flag replace whatever the client sent.
    entry["version"] = record.version;
    entry["deleted"] = false;
    record.date = text_member(entry, "date");
    record.body = entry.dump();
    record.deleted = false;
  } else {
    record.deleted = true;
  }
  // The copy of a stored entry still carries its old revision, and put() fills in only an empty
  // one. Setting it here also gives `changed` and the outcome the right value.
  record.revision = revision_for(record);
  put(record);
  changed.push_back(record);
  FakeOutcome applied{operation_uuid, "applied"};
  applied.objects = record.object_refs();
  return applied;
}

std::string FakeWellbeingModel::derive_entry_uuid(const std::string& owner, const std::string& kind,
                                                  const std::string& habit, const std::string& date) {
  static const unsigned char url_namespace[16] = {0x6b, 0xa7, 0xb8, 0x11, 0x9d, 0xad, 0x11, 0xd1,
                                                  0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};
  std::string data(reinterpret_cast<const char*>(url_namespace), 16);
  data += "tavik/wellbeing/" + owner + "/" + kind + "/" + habit + "/" + date;
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned len = 0;
  digest(EVP_sha1(), data, out, &len);
  // A version-5 uuid takes the first 16 of the 20 SHA-1 bytes and sets the version and variant
  // bits: 0xab in byte 6 becomes 0x5b, and 0xff in byte 8 becomes 0xbf.
  out[6] = static_cast<unsigned char>((out[6] & 0x0f) | 0x50);
  out[8] = static_cast<unsigned char>((out[8] & 0x3f) | 0x80);
  const std::string h = hex(out, 16);
  // The 32 digits are grouped 8-4-4-4-12; the last substr takes the remaining 12.
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" + h.substr(20);
}

}  // namespace tavik::testing
