// The journal's records: their stored form, read and written, and the
// checks a record passes before it is sent or its account trusted.
#include "core/horlane/mutation_journal.h"

#include "core/horlane/mutation_journal_private.h"
#include "core/horlane/request_identity.h"
#include "core/kdSockets/json_reader.h"
#include "core/kdSockets/json_writer.h"
#include "core/kdSockets/uuid.h"

namespace qim_app_shared::core::horlane {
namespace {

namespace kd = kd_sockets;
using journal_detail::pass;
using Kind = kd::JsonReader::Kind;

// --- Record reading ---------------------------------------------------------

qim::Result<Texts> read_texts(kd::JsonReader& r) {
  // Reads a JSON array of strings. An empty array gives an empty list, while an element that is
  // not a string fails the whole read, so a damaged list is never returned in part.
  Texts out;
  if (auto b = r.begin_array(); !b) return pass(b);
  while (true) {
    auto more = r.next_element();
    if (!more) return pass(more);
    if (!*more) return out;
    auto s = r.read_string();
    if (!s) return pass(s);
    out.push_back(std::move(*s));
  }
}

qim::Result<Rows> read_rows(kd::JsonReader& r) {
  Rows out;
  if (auto b = r.begin_array(); !b) return pass(b);
  while (true) {
    auto more = r.next_element();
    if (!more) return pass(more);
    if (!*more) return out;
    auto row = read_texts(r);
    if (!row) return pass(row);
    out.push_back(std::move(*row));
  }
}

// The first text stays the same for every malformed record; what exactly was wrong goes in the
// last argument.
qim::Error record_error(std::string what) {
  return qim::Error("invalid JSON", std::nullopt, std::move(what));
}

}  // namespace

// The keys written here must match kKeys in read_record, or a stored record would not read back
// whole. `place` is not written, so a record read back has place 0 until the caller sets it.
std::string write_horlane_mutation_record(const HorlaneMutationRecord& record) {
  std::string out = "{\"owner\":";
  kd::append_json_string(out, record.owner);
  out += ",\"api\":";
  kd::append_json_string(out, record.api);
  out += ",\"request_uuid\":";
  kd::append_json_string(out, record.request_uuid);
  out += ",\"key\":";
  kd::append_json_string(out, record.key);
  out += ",\"fields\":";
  kd::append_json_string_list(out, record.fields);
  out += ",\"rows\":";
  kd::append_json_string_table(out, record.rows);
  out += ",\"response\":";
  if (record.response) {
    record.response->write_json(out);
  } else {
    out += "null";
  }
  out += record.closed ? ",\"closed\":true" : ",\"closed\":false";
  out += record.observed ? ",\"observed\":true" : ",\"observed\":false";
  // Left out when false: the reader then keeps the field's default, so the record still reads back
  // equal.
  if (record.sent) out += ",\"sent\":true";
  if (!record.seen_version.empty()) {
    out += ",\"seen_version\":";
    kd::append_json_string(out, record.seen_version);
  }
  out += '}';
  return out;
}

namespace {

qim::Result<HorlaneMutationRecord> read_record(kd::JsonReader& r) {
  // The position of a name here is its bit in `seen` and kOptional and its case in the switch
  // below. Inserting or reordering names means changing all of them together; a new name is best
  // added at the end.
  static constexpr std::string_view kKeys[] = {"owner",  "api",      "request_uuid",
                                               "key",    "fields",   "rows",
                                               "response", "closed", "observed",
                                               "sent",   "seen_version"};
  // Written only when set, so records written before them still read.
  constexpr unsigned kOptional = 1u << 6 | 1u << 9 | 1u << 10;
  HorlaneMutationRecord record;
  // One bit for each key met. A record with only the required keys ends with bits 0 to 5, 7 and 8
  // set, which is 447.
  unsigned seen = 0;
  if (auto b = r.begin_object(); !b) return pass(b);
  while (true) {
    auto key = r.next_key();
    if (!key) return pass(key);
    if (!*key) break;
    // One past the last position stands for a key that is not known.
    std::size_t index = std::size(kKeys);
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
      if (kKeys[i] == **key) index = i;
    }
    // An unknown key is skipped with its whole value, so a record carrying additional fields still
    // reads. This comes before the duplicate test, because shifting by this index would mark a bit
    // that belongs to no key.
    if (index == std::size(kKeys)) {
      if (auto s = r.skip_value(); !s) return pass(s);
      continue;
    }
    // A repeated key is refused rather than letting the later value win, since the record would
    // then be ambiguous about what was sent.
    if (seen & (1u << index)) return tl::unexpected(record_error("duplicate field `" + **key + "`"));
    seen |= 1u << index;
    // Starts out as success. The cases that return their own errors leave it untouched, and the
    // others report through it after the switch.
    qim::Result<void> ok;
    auto read_text_into = [&](std::string& out) -> qim::Result<void> {
      auto s = r.read_string();
      if (!s) return pass(s);
      out = std::move(*s);
      return {};
    };
    auto read_bool_into = [&](bool& out) -> qim::Result<void> {
      auto b = r.read_bool();
      if (!b) return pass(b);
      out = *b;
      return {};
    };
    switch (index) {
      case 0: ok = read_text_into(record.owner); break;
      case 1: ok = read_text_into(record.api); break;
      case 2: ok = read_text_into(record.request_uuid); break;
      case 3: ok = read_text_into(record.key); break;
      case 4: {
        auto t = read_texts(r);
        if (!t) return pass(t);
        record.fields = std::move(*t);
        break;
      }
      case 5: {
        auto t = read_rows(r);
        if (!t) return pass(t);
        record.rows = std::move(*t);
        break;
      }
      case 6: {
        // The kind is looked at without consuming it, because null and an envelope need different
        // readers. Null leaves `response` unset, the same as a missing key: the change has no
        // stored reply.
        auto kind = r.peek();
        if (!kind) return pass(kind);
        if (*kind == Kind::Null) {
          ok = r.read_null();
        } else {
          auto envelope = kd::robj_read(r);
          if (!envelope) return pass(envelope);
          record.response = std::move(*envelope);
        }
        break;
      }
      case 7: ok = read_bool_into(record.closed); break;
      case 8: ok = read_bool_into(record.observed); break;
      case 9: ok = read_bool_into(record.sent); break;
      case 10: ok = read_text_into(record.seen_version); break;
    }
    if (!ok) return pass(ok);
  }
  // Runs only after the object has ended, since keys may come in any order. The first missing key
  // in kKeys order is named: without "owner" and "rows", the error speaks of `owner`.
  for (std::size_t i = 0; i < std::size(kKeys); ++i) {
    if (!(kOptional & (1u << i)) && !(seen & (1u << i))) {
      return tl::unexpected(record_error("missing field `" + std::string(kKeys[i]) + "`"));
    }
  }
  return record;
}

}  // namespace

qim::Result<HorlaneMutationRecord> read_horlane_mutation_record(std::string_view json) {
  kd::JsonReader r(json);
  auto record = read_record(r);
  if (!record) return record;
  // Text after the closing brace makes the value invalid even though the record itself was read.
  if (auto end = r.expect_end(); !end) return pass(end);
  return record;
}

std::string write_horlane_mutation_queue(const HorlaneMutationQueue& queue) {
  std::string out = "[";
  for (const auto& record : queue) {
    // The opening bracket alone makes the size 1, so the first record gets no comma and each later
    // one does. An empty queue is written as [].
    if (out.size() > 1) out += ',';
    out += write_horlane_mutation_record(record);
  }
  out += ']';
  return out;
}

qim::Result<HorlaneMutationQueue> read_horlane_mutation_queue(std::string_view json) {
  kd::JsonReader r(json);
  auto kind = r.peek();
  if (!kind) return pass(kind);
  HorlaneMutationQueue queue;
  if (*kind == Kind::Object) {
    // Journals written before changes could queue held one record.
    auto record = read_record(r);
    if (!record) return pass(record);
    queue.push_back(std::move(*record));
  } else {
    // Anything that is not an object must be an array. One unreadable record fails the whole
    // array, so the caller never gets a queue with a silent gap.
    if (auto b = r.begin_array(); !b) return pass(b);
    while (true) {
      auto more = r.next_element();
      if (!more) return pass(more);
      if (!*more) break;
      auto record = read_record(r);
      if (!record) return pass(record);
      queue.push_back(std::move(*record));
    }
  }
  if (auto end = r.expect_end(); !end) return pass(end);
  return queue;
}

// Tests that a record can be sent under the request id it was stored with. The operation is looked
// up first because it determines which field holds that id.
qim::Result<void> check_horlane_mutation_identity(const HorlaneMutationRecord& record) {
  const JournaledOp op = horlane_is_journaled_op(record.api);
  if (!op.journaled) return qim::fail("Unsupported pending calendar change");
  // The position is compared with the size before it is used as an index: with position 0 and no
  // fields, 0 >= 0 refuses the record. The id inside the request must equal the record's own, or a
  // retry would go out under a different id than the journal tracks.
  if (record.owner.empty() || op.request_id_position >= record.fields.size() ||
      record.fields[op.request_id_position] != record.request_uuid) {
    return qim::fail("Invalid pending calendar change");
  }
  // Equality alone is not enough: "abc" in both places would match and still be no request id.
  if (!kd::is_uuid_text(record.request_uuid)) {
    return qim::fail("invalid UUID: expected 32 hexadecimal digits in groups of 8-4-4-4-12");
  }
  return {};
}

qim::Result<void> check_mutation_account(const std::string& expected_owner,
                                         const std::string& record_owner) {
  // The owners are compared first, so a record of another account is refused as a mismatch whether
  // or not that account is signed in. Two equal owners still have to pass the sign-in check.
  if (expected_owner != record_owner) return qim::fail("Calendar account mismatch");
  return require_signed_in_owner(record_owner);
}

}  // namespace qim_app_shared::core::horlane
