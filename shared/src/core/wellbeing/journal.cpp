/*
 * Keeps the queue of pending wellbeing writes as JSON text in secure storage, one journal per
 * owner. Storing encodes the journal, checks its limits, writes it and only then replaces the one
 * in memory. Loading reverses this: it bounds the size, decodes strictly, and checks the owner,
 * the generation and each request before anything is returned. The encoders write members by hand
 * and the decoder lists them in rule tables, so a member added on one side needs its counterpart
 * on the other.
 */
#include "core/wellbeing/journal.h"

#include <set>

#include "core/kdSockets/json_writer.h"
#include "core/kdSockets/uuid.h"
#include "core/wellbeing/client.h"
#include "core/wellbeing/json_fields.h"

namespace qim_app_shared::core::wellbeing {
namespace {

using kd_sockets::append_json_string;
using kd_sockets::is_canonical_uuid;
using Fail = tl::unexpected<JournalError>;

bool is_object_text(std::string_view text) { return json_text_kind(text) == JsonReader::Kind::Object; }

// Reads one batch item, an array of exactly two strings. The callback stops at a third element,
// and the size check after it catches an array that is too short.
qim::Result<std::pair<std::string, std::string>> read_batch_item(JsonReader& r) {
  std::vector<std::string> item;
  auto ok = read_array(r, [&](JsonReader& e) -> qim::Result<void> {
    auto s = read_text(e);
    if (!s || item.size() == 2) return malformed();
    item.push_back(std::move(*s));
    return {};
  });
  if (!ok || item.size() != 2) return malformed();
  return std::pair{std::move(item[0]), std::move(item[1])};
}

qim::Result<PendingMutation> read_entry(JsonReader& r) {
  PendingMutation e;
  // The rules below write straight into the entry through this reference, so a failed read leaves
  // it partly filled; it is returned only after success.
  WellbeingRequest& q = e.request;
  auto request = [&](JsonReader& rr) -> qim::Result<void> {
    const MemberRule m[] = {{"api", Absent::Fails, Null::Fails, into(q.api)},
                            {"generation", Absent::Fails, Null::Fails, into(q.generation)},
                            {"operation_uuid", Absent::Fails, Null::Fails, into(q.operation_uuid)},
                            {"write_receipt", Absent::Fails, Null::Fails, into(q.write_receipt)},
                            {"payload_json", Absent::Fails, Null::Fails, into(q.payload_json)},
                            {"batch", Absent::Fails, Null::Fails, into_list(q.batch, &read_batch_item)}};
    return read_record(rr, m);
  };
  auto state = [&](JsonReader& rr) -> qim::Result<void> {
    auto s = read_text(rr);
    // Only the two texts the encoder writes are accepted; an unknown state fails the whole journal
    // instead of falling back to a default.
    if (!s || (*s != "ready" && *s != "review")) return malformed();
    e.state = *s == "ready" ? PendingState::Ready : PendingState::Review;
    return {};
  };
  const MemberRule m[] = {{"request", Absent::Fails, Null::Fails, request},
                          {"state", Absent::Fails, Null::Fails, state},
                          {"response_code", Absent::Fails, Null::Fails, into(e.response_code)}};
  if (!read_record(r, m)) return malformed();
  return e;
}

qim::Result<MutationJournal> decode_mutation_journal(std::string_view text) {
  MutationJournal j;
  auto schema = [&](JsonReader& r) -> qim::Result<void> {
    auto v = read_u64(r);
    // The range is checked before narrowing. Otherwise 4294967297 would wrap to 1 and pass for the
    // supported schema version.
    if (!v || *v > UINT32_MAX) return malformed();
    j.schema_version = static_cast<std::uint32_t>(*v);
    return {};
  };
  // Only last_write_receipt may be absent, which leaves it empty; a null fails for every member.
  const MemberRule m[] = {{"schema_version", Absent::Fails, Null::Fails, schema},
                          {"owner_uuid", Absent::Fails, Null::Fails, into(j.owner_uuid)},
                          {"generation", Absent::Fails, Null::Fails, into(j.generation)},
                          {"pending", Absent::Fails, Null::Fails, into_list(j.pending, &read_entry)},
                          {"last_write_receipt", Absent::Default, Null::Fails, into(j.last_write_receipt)}};
  // Only the object form is a stored journal.
  if (json_text_kind(text) != JsonReader::Kind::Object) return malformed();
  if (!read_whole(text, [&](JsonReader& r) { return read_record(r, m); })) return malformed();
  return j;
}

}  // namespace

// The key is the only way back to a stored journal, so changing the prefix would leave queued
// writes behind under the old one.
std::string mutation_journal_key(std::string_view owner_uuid) {
  return "tavikcal.wellbeing.pending.v1." + std::string(owner_uuid);
}

tl::expected<void, JournalError> check_pending_mutation(std::string_view generation, const WellbeingRequest& q) {
  // Compared first, so a request of another generation is reported as such even when something
  // else in it is also wrong.
  if (q.generation != generation) return Fail(JournalError::GenerationMismatch);
  if (!is_canonical_uuid(q.operation_uuid) || !is_wellbeing_api(q.api) || q.batch.size() > kMaxBatchItems ||
      !is_object_text(q.payload_json)) {
    return Fail(JournalError::InvalidJournal);
  }
  // The views point into the request's batch, which outlives the set. Each item needs a uuid that
  // differs from the other items and from the operation itself.
  std::set<std::string_view> items;
  for (const auto& [uuid, payload] : q.batch) {
    if (!is_canonical_uuid(uuid) || uuid == q.operation_uuid || !items.insert(uuid).second ||
        !is_object_text(payload)) {
      return Fail(JournalError::InvalidJournal);
    }
  }
  return {};
}

tl::expected<std::optional<MutationJournal>, JournalError> load_mutation_journal(kd_sockets::SecureStorage& storage,
                                                                                const std::string& owner) {
  // The owner is checked before it becomes part of a storage key.
  if (!is_canonical_uuid(owner)) return Fail(JournalError::InvalidJournal);
  auto stored = storage.read(mutation_journal_key(owner));
  if (!stored) return Fail(JournalError::Storage);
  // Nothing stored is a success with an empty optional, which callers can tell from a failed read.
  if (!*stored) return std::optional<MutationJournal>{};
  // The size is checked before parsing, so an oversized text is never decoded.
  if ((*stored)->size() > kMaxJournalBytes) return Fail(JournalError::QueueFull);
  auto j = decode_mutation_journal(**stored);
  // The stored owner must match the one asked for, even though the key already names it.
  if (!j || j->schema_version != 1 || j->owner_uuid != owner || !is_canonical_uuid(j->generation) ||
      j->pending.size() > kMaxPendingMutations) {
    return Fail(JournalError::InvalidJournal);
  }
  // check_pending_mutation sees one request at a time, so uniqueness across the journal is checked
  // here. Operation and batch uuids share one set: a batch item in the second entry that repeats
  // the first entry's operation uuid makes the journal invalid.
  std::set<std::string> seen;
  for (const auto& e : j->pending) {
    if (auto ok = check_pending_mutation(j->generation, e.request); !ok) return Fail(ok.error());
    if (!seen.insert(e.request.operation_uuid).second) return Fail(JournalError::InvalidJournal);
    for (const auto& item : e.request.batch) {
      if (!seen.insert(item.first).second) return Fail(JournalError::InvalidJournal);
    }
  }
  return std::optional<MutationJournal>(std::move(*j));
}

void encode_pending_mutation(std::string& out, const WellbeingRequest& q) {
  out += "{\"api\":";
  append_json_string(out, q.api);
  out += ",\"generation\":";
  append_json_string(out, q.generation);
  out += ",\"operation_uuid\":";
  append_json_string(out, q.operation_uuid);
  out += ",\"write_receipt\":";
  append_json_string(out, q.write_receipt);
  out += ",\"payload_json\":";
  // The payload is stored as a JSON string rather than a nested object, so decoding gives back the
  // same text, with its member order and spacing intact.
  append_json_string(out, q.payload_json);
  out += ",\"batch\":[";
  for (std::size_t i = 0; i < q.batch.size(); ++i) {
    if (i > 0) out += ',';
    // Each item is written as [uuid, payload], the two-string form read_batch_item expects.
    out += '[';
    append_json_string(out, q.batch[i].first);
    out += ',';
    append_json_string(out, q.batch[i].second);
    out += ']';
  }
  out += "]}";
}

std::string encode_mutation_journal(const MutationJournal& j) {
  std::string out = "{\"schema_version\":" + std::to_string(j.schema_version) + ",\"owner_uuid\":";
  append_json_string(out, j.owner_uuid);
  out += ",\"generation\":";
  append_json_string(out, j.generation);
  out += ",\"pending\":[";
  for (std::size_t i = 0; i < j.pending.size(); ++i) {
    const auto& e = j.pending[i];
    out += i > 0 ? ",{\"request\":" : "{\"request\":";
    encode_pending_mutation(out, e.request);
    // These texts must match the ones read_entry accepts, or the journal could not be loaded
    // again.
    out += e.state == PendingState::Ready ? ",\"state\":\"ready\"" : ",\"state\":\"review\"";
    out += ",\"response_code\":";
    append_json_string(out, e.response_code);
    out += '}';
  }
  out += "],\"last_write_receipt\":";
  append_json_string(out, j.last_write_receipt);
  out += '}';
  return out;
}

tl::expected<void, JournalError> store_mutation_journal(MutationJournal& current, kd_sockets::SecureStorage& storage,
                                                        MutationJournal next) {
  std::string text = encode_mutation_journal(next);
  // The limits are those load_mutation_journal applies, so a journal is not written that loading
  // would refuse for its size. It is the encoded text that counts, and escaping quotes inside
  // payloads makes it longer than the payloads themselves.
  if (text.size() > kMaxJournalBytes || next.pending.size() > kMaxPendingMutations) {
    return Fail(JournalError::QueueFull);
  }
  if (!storage.write(mutation_journal_key(next.owner_uuid), text)) return Fail(JournalError::Storage);
  // The move comes last, since the key above is still built from next.owner_uuid.
  current = std::move(next);
  return {};
}

MutationJournal clone_mutation_journal(const MutationJournal& journal) { return journal; }

}  // namespace qim_app_shared::core::wellbeing
