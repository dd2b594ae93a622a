#include "core/horlane/mutation_journal.h"

#include <cassert>
#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include "core/horlane/change_refusal.h"
#include "core/horlane/journal_storage.h"
#include "core/horlane/request_identity.h"
#include "core/kdSockets/json_reader.h"
#include "core/kdSockets/json_writer.h"
#include "core/kdSockets/runtime_services.h"
#include "core/kdSockets/uuid.h"

namespace qim_app_shared::core::horlane {
namespace {

namespace kd = kd_sockets;
using Kind = kd::JsonReader::Kind;

constexpr std::string_view kUnconfirmedText =
    "An earlier calendar change has an unconfirmed result. Finish or review it before saving "
    "another change.";

// --- Record reading ---------------------------------------------------------

template <class T>
tl::unexpected<qim::Error> pass(const qim::Result<T>& r) {
  return tl::unexpected(r.error());
}

qim::Result<Texts> read_texts(kd::JsonReader& r) {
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

qim::Error record_error(std::string what) {
  return qim::Error("invalid JSON", std::nullopt, std::move(what));
}

// --- Notice -----------------------------------------------------------------

std::mutex g_notice_mutex;
std::optional<UnconfirmedChange> g_notice;
std::map<std::string, LostChanges> g_lost;  // by owner, told nobody yet

qim::Result<std::shared_ptr<kd::SecureStorage>> storage() {
  auto services = kd::runtime_services();
  if (!services || !services->storage) return qim::fail("Calendar change storage is unavailable");
  return services->storage;
}

const std::string& field_at(const Texts& fields, std::size_t i) { return text_at(fields, i); }

}  // namespace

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
  static constexpr std::string_view kKeys[] = {"owner",  "api",      "request_uuid",
                                               "key",    "fields",   "rows",
                                               "response", "closed", "observed",
                                               "sent",   "seen_version"};
  // Written only when set, so records written before them still read.
  constexpr unsigned kOptional = 1u << 6 | 1u << 9 | 1u << 10;
  HorlaneMutationRecord record;
  unsigned seen = 0;
  if (auto b = r.begin_object(); !b) return pass(b);
  while (true) {
    auto key = r.next_key();
    if (!key) return pass(key);
    if (!*key) break;
    std::size_t index = std::size(kKeys);
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
      if (kKeys[i] == **key) index = i;
    }
    if (index == std::size(kKeys)) {
      if (auto s = r.skip_value(); !s) return pass(s);
      continue;
    }
    if (seen & (1u << index)) return tl::unexpected(record_error("duplicate field `" + **key + "`"));
    seen |= 1u << index;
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
  if (auto end = r.expect_end(); !end) return pass(end);
  return record;
}

std::string write_horlane_mutation_queue(const HorlaneMutationQueue& queue) {
  std::string out = "[";
  for (const auto& record : queue) {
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

qim::Result<void> check_horlane_mutation_identity(const HorlaneMutationRecord& record) {
  const JournaledOp op = horlane_is_journaled_op(record.api);
  if (!op.journaled) return qim::fail("Unsupported pending calendar change");
  if (record.owner.empty() || op.request_id_position >= record.fields.size() ||
      record.fields[op.request_id_position] != record.request_uuid) {
    return qim::fail("Invalid pending calendar change");
  }
  if (!kd::is_uuid_text(record.request_uuid)) {
    return qim::fail("invalid UUID: expected 32 hexadecimal digits in groups of 8-4-4-4-12");
  }
  return {};
}

qim::Result<void> check_mutation_account(const std::string& expected_owner,
                                         const std::string& record_owner) {
  if (expected_owner != record_owner) return qim::fail("Calendar account mismatch");
  return require_signed_in_owner(record_owner);
}

namespace {

// The changes of each account still waiting to reach the services, as the
// journal last read or wrote them, for the pages that show them meanwhile.
std::mutex g_waiting_mutex;
std::map<std::string, HorlaneMutationQueue> g_waiting;
std::uint64_t g_waiting_version = 0;
// Request ids of changes a save of this process is sending now: they wait
// for that save, not for the services.
std::set<std::string> g_in_flight;

void set_in_flight(const std::string& request_uuid, bool sending) {
  std::lock_guard lock(g_waiting_mutex);
  const bool changed = sending ? g_in_flight.insert(request_uuid).second : g_in_flight.erase(request_uuid) > 0;
  if (changed) ++g_waiting_version;
}

void mirror_waiting(const std::string& owner, const HorlaneMutationQueue& queue) {
  HorlaneMutationQueue waiting;
  for (const auto& record : queue) {
    if (is_waiting_mutation(record)) waiting.push_back(record);
  }
  std::lock_guard lock(g_waiting_mutex);
  auto& held = g_waiting[owner];
  if (held == waiting) return;
  held = std::move(waiting);
  ++g_waiting_version;
}

}  // namespace

bool is_waiting_mutation(const HorlaneMutationRecord& record) { return !record.response && !record.closed; }

namespace {

// Changes set aside unread are told to the user once; the change the
// unconfirmed-change prompt held goes with them when it was among them.
void note_lost_changes(const std::string& owner, const StoredJournal& journal) {
  if (journal.lost.changes.empty() && !journal.lost.uncounted) return;
  std::lock_guard lock(g_notice_mutex);
  LostChanges& told = g_lost[owner];
  told.changes.insert(told.changes.end(), journal.lost.changes.begin(), journal.lost.changes.end());
  told.uncounted = told.uncounted || journal.lost.uncounted;
  if (g_notice && g_notice->record.owner == owner &&
      std::none_of(journal.queue.begin(), journal.queue.end(),
                   [](const HorlaneMutationRecord& r) { return r.request_uuid == g_notice->record.request_uuid; })) {
    g_notice.reset();
  }
}

qim::Result<HorlaneMutationQueue> read_journal(kd::SecureStorage& store, const std::string& owner) {
  auto journal = read_stored_journal(store, owner);
  if (!journal) return pass(journal);
  note_lost_changes(owner, *journal);
  return std::move(journal->queue);
}

}  // namespace

qim::Result<HorlaneMutationQueue> load_horlane_journal(const std::string& owner) {
  if (auto signed_in = require_signed_in_owner(owner); !signed_in) return pass(signed_in);
  auto store = storage();
  if (!store) return pass(store);
  // A change that can never be read again is set aside and lost, which the
  // user is told; the others go on as if it had never been.
  auto queue = read_journal(**store, owner);
  if (!queue) return pass(queue);
  mirror_waiting(owner, *queue);
  return queue;
}

qim::Result<void> store_horlane_journal(const JournalPermit& permit, const std::string& owner,
                                        const HorlaneMutationQueue& queue) {
  assert(permit.held() && "the journal is written only under its lock");
  (void)permit;
  for (const auto& record : queue) {
    if (record.owner != owner) return qim::fail("Calendar account mismatch");
  }
  auto store = storage();
  if (!store) return pass(store);
  HorlaneMutationQueue placed = queue;
  auto written = write_stored_journal(**store, owner, placed);
  if (written) mirror_waiting(owner, placed);
  return written;
}

qim::Result<std::optional<HorlaneMutationRecord>> load_horlane_mutation(const std::string& owner) {
  auto queue = load_horlane_journal(owner);
  if (!queue) return pass(queue);
  if (queue->empty()) return std::optional<HorlaneMutationRecord>{};
  for (auto& record : *queue) {
    if (is_waiting_mutation(record)) return std::optional<HorlaneMutationRecord>(std::move(record));
  }
  return std::optional<HorlaneMutationRecord>(std::move(queue->back()));
}

qim::Result<void> store_horlane_mutation(const JournalPermit& permit, const std::string& owner,
                                         const HorlaneMutationRecord& record) {
  if (record.owner != owner) return qim::fail("Calendar account mismatch");
  auto store = storage();
  if (!store) return pass(store);
  auto read = read_journal(**store, owner);
  if (!read) return pass(read);
  HorlaneMutationQueue& queue = *read;
  auto same = std::find_if(queue.begin(), queue.end(),
                           [&](const HorlaneMutationRecord& r) { return r.request_uuid == record.request_uuid; });
  if (same != queue.end()) {
    // It keeps its place, wherever the caller's copy came from.
    const std::uint64_t place = same->place;
    *same = record;
    same->place = place;
  } else {
    // A new change goes behind those still waiting; those settled (answered
    // or given up) are forgotten, as a new change always replaced them.
    std::erase_if(queue, [](const HorlaneMutationRecord& r) { return !is_waiting_mutation(r); });
    queue.push_back(record);
    queue.back().place = 0;  // a place behind every stored change
  }
  return store_horlane_journal(permit, owner, queue);
}

HorlaneMutationQueue waiting_horlane_mutations(const std::string& owner) {
  std::lock_guard lock(g_waiting_mutex);
  auto found = g_waiting.find(owner);
  if (found == g_waiting.end()) return {};
  HorlaneMutationQueue waiting = found->second;
  std::erase_if(waiting, [](const HorlaneMutationRecord& r) { return g_in_flight.count(r.request_uuid) > 0; });
  return waiting;
}

void mirror_horlane_journal(const std::string& owner) {
  {
    std::lock_guard lock(g_waiting_mutex);
    // Read once, even when the read fails: the pages ask every frame.
    if (!g_waiting.try_emplace(owner).second) return;
  }
  qim::ignore_result(load_horlane_journal(owner));
}

std::uint64_t waiting_horlane_mutations_version() {
  std::lock_guard lock(g_waiting_mutex);
  return g_waiting_version;
}

namespace {

// A stored or fresh answer that fails the check is an answer this client
// cannot use: its log detail says so in the fixed form the failure's cause
// is read from (failure_cause.h), whatever its message says.
tl::unexpected<qim::Error> unusable_answer(const qim::Result<void>& checked) {
  qim::Error error = checked.error();
  if (error.cause.empty()) error.cause = "invalid reply from the calendar service";
  return tl::unexpected(std::move(error));
}

}  // namespace

qim::Result<void> check_saved_mutation_response(const HorlaneMutationRecord& record,
                                                const RObj& reply) {
  if (reply.req != record.api || reply.p1 != "Success") {
    return qim::fail("Invalid calendar mutation response");
  }
  const std::string& api = record.api;
  const Texts& p3 = reply.p3;
  const Texts& fields = record.fields;
  if (api == "HAPI_DeleteRecurrenceException" && p3.empty()) return {};
  // The reminders as stored come back as rows, read by the page's sync.
  if (api == "HAPI_SetEventReminders") return {};
  if (api == "HAPI_DeleteEvent") {
    if (p3.size() > 2 && p3[0] == field_at(fields, 0) && p3[1] == "cancelled") return {};
    return qim::fail("Invalid event deletion response");
  }
  if (p3.size() != 36 || p3[0].empty()) {
    return qim::fail("Incomplete saved event response; retry the saved change");
  }
  const std::string& calendar_id = field_at(fields, api == "HAPI_PatchEvent" ? 1 : 0);
  if (calendar_id != p3[1]) return qim::fail("Saved event belongs to another calendar");

  if (api == "HAPI_PatchEvent") {
    if (p3[0] != field_at(fields, 0)) return qim::fail("Saved change belongs to another event");
  } else if (api == "HAPI_SplitRecurringSeries" || api == "HAPI_DeleteRecurringFollowing") {
    if (p3[0] != field_at(fields, 1)) return qim::fail("Saved change belongs to another series");
    if (api == "HAPI_SplitRecurringSeries") {
      if (reply.p4.empty()) return qim::fail("Missing successor response; retry the saved split");
      const Texts& successor = reply.p4.front();
      if (successor.size() != 36 || successor[1] != p3[1] || successor[0].empty() ||
          successor[0] == p3[0]) {
        return qim::fail("Invalid saved successor response");
      }
    }
  } else if (api == "HAPI_CreateRecurrenceException" || api == "HAPI_DeleteRecurrenceException") {
    if (p3[19] != field_at(fields, 1)) return qim::fail("Saved occurrence belongs to another series");
  }
  return {};
}

qim::Result<RObj> settle_horlane_mutation(const JournalPermit& permit, const HorlaneClient& client,
                                          const std::string& owner, HorlaneMutationRecord& record) {
  if (auto identity = check_horlane_mutation_identity(record); !identity) return pass(identity);
  if (record.owner != owner) return qim::fail("Calendar account mismatch");
  if (auto signed_in = require_signed_in_owner(record.owner); !signed_in) return pass(signed_in);
  if (record.closed) {
    return qim::fail("This saved change was closed. Reopen the current event before editing.");
  }
  if (record.response) {
    if (auto checked = check_saved_mutation_response(record, *record.response); !checked) {
      return unusable_answer(checked);
    }
    return *record.response;
  }

  // Stored as sent before anything goes: from now on the services may hold
  // it, so it is never changed or dropped as if they could not.
  record.sent = true;
  if (auto stored = store_horlane_mutation(permit, owner, record); !stored) return pass(stored);
  if (auto account = check_mutation_account(owner, record.owner); !account) return pass(account);
  if (client.credentials.user_uuid != record.owner) return qim::fail("Calendar account changed");

  auto reply = horlane_call_once(client, record.api, record.fields, record.rows, {});
  if (!reply) return reply;
  if (auto checked = check_saved_mutation_response(record, *reply); !checked) return unusable_answer(checked);

  // The stored reply never carries credentials.
  reply->p6.clear();
  reply->token.reset();
  reply->user_id.reset();
  reply->email.reset();
  record.response = *reply;
  if (auto stored = store_horlane_mutation(permit, owner, record); !stored) return pass(stored);
  if (record.owner != owner) return qim::fail("Calendar account mismatch");
  if (auto signed_in = require_signed_in_owner(record.owner); !signed_in) return pass(signed_in);
  return reply;
}

qim::Result<RObj> horlane_journaled_call(const HorlaneClient& client, std::string_view operation,
                                         Texts p3, Rows p4) {
  const JournalPermit permit = wait_for_horlane_journal();
  return horlane_journaled_call_holding(permit, client, operation, std::move(p3), std::move(p4));
}

qim::Result<HorlaneMutationRecord> horlane_mutation_record_of(const HorlaneClient& client,
                                                             std::string_view operation, Texts p3, Rows p4) {
  const std::string owner = client.credentials.user_uuid;
  const std::string edit_identity = client.edit_identity.value_or(std::string());
  if (!kd::is_uuid_text(edit_identity)) {
    return qim::fail("Invalid event edit identity", std::nullopt,
                     "invalid UUID: expected 32 hexadecimal digits in groups of 8-4-4-4-12");
  }
  const JournaledOp op = horlane_is_journaled_op(operation);
  if (!op.journaled) return qim::fail("Unsupported saved calendar mutation");
  if (owner.empty() || op.request_id_position >= p3.size()) {
    return qim::fail("Invalid saved calendar mutation");
  }

  // The request id is derived from everything else, so whatever the caller
  // left at its position must not change it.
  p3[op.request_id_position].clear();
  const RequestIdentity identity =
      derive_request_identity(request_identity_json(owner, edit_identity, operation, p3, p4));
  p3[op.request_id_position] = identity.request_uuid;
  return HorlaneMutationRecord{owner, std::string(operation), identity.request_uuid, identity.key,
                               std::move(p3), std::move(p4)};
}

qim::Result<std::optional<std::string>> journal_mutation_before_send(const HorlaneClient& client,
                                                                    std::string_view operation, Texts p3,
                                                                    Rows p4) {
  auto record = horlane_mutation_record_of(client, operation, std::move(p3), std::move(p4));
  if (!record) return pass(record);
  const std::optional<JournalPermit> permit = try_acquire_horlane_journal();
  if (!permit) return std::optional<std::string>{};
  auto queue = load_horlane_journal(record->owner);
  if (!queue) return pass(queue);
  for (const HorlaneMutationRecord& previous : *queue) {
    if (previous.key == record->key) return std::optional<std::string>(previous.request_uuid);
  }
  if (std::any_of(queue->begin(), queue->end(), is_waiting_mutation)) return std::optional<std::string>{};
  set_in_flight(record->request_uuid, true);
  if (auto written = store_horlane_mutation(*permit, record->owner, *record); !written) {
    set_in_flight(record->request_uuid, false);
    return pass(written);
  }
  return std::optional<std::string>(record->request_uuid);
}

qim::Result<void> withdraw_unsent_mutation(const std::string& owner, const std::string& request_uuid) {
  const JournalPermit permit = wait_for_horlane_journal();  // held while the record is read and removed
  set_in_flight(request_uuid, false);
  auto queue = load_horlane_journal(owner);
  if (!queue) return pass(queue);
  auto record = std::find_if(queue->begin(), queue->end(),
                             [&](const HorlaneMutationRecord& r) { return r.request_uuid == request_uuid; });
  if (record == queue->end() || !is_waiting_mutation(*record)) return {};
  // Another run (the check after a start) may have sent it meanwhile: one
  // whose result it could not learn is offered to the user, never dropped.
  if (auto notice = unconfirmed_change_notice();
      notice && notice->record.owner == owner && notice->record.request_uuid == request_uuid) {
    return {};
  }
  queue->erase(record);
  return store_horlane_journal(permit, owner, *queue);
}

qim::Result<RObj> horlane_journaled_call_holding(const JournalPermit& permit,
                                                 const HorlaneClient& client,
                                                 std::string_view operation, Texts p3, Rows p4) {
  assert(permit.held() && "journaled calls run under the journal lock");
  (void)permit;
  auto made = horlane_mutation_record_of(client, operation, std::move(p3), std::move(p4));
  if (!made) return pass(made);
  HorlaneMutationRecord record = std::move(*made);
  const std::string owner = record.owner;
  auto queue = load_horlane_journal(owner);
  if (!queue) return pass(queue);
  // Changes reach the services in the order they were made: this one goes
  // only when no other change of the account waits before it.
  auto first_waiting = std::find_if(queue->begin(), queue->end(), is_waiting_mutation);
  auto same = std::find_if(queue->begin(), queue->end(),
                           [&](const HorlaneMutationRecord& r) { return r.key == record.key; });
  if (first_waiting != queue->end() && first_waiting != same &&
      (same == queue->end() || is_waiting_mutation(*same))) {
    const qim::Error refused{std::string(kUnconfirmedText)};
    publish_unconfirmed_change(*first_waiting, refused);
    return tl::unexpected(refused);
  }
  if (same != queue->end()) record = std::move(*same);

  auto reply = settle_horlane_mutation(permit, client, owner, record);
  // Settled or not, the save is over with it.
  set_in_flight(record.request_uuid, false);
  if (reply) {
    clear_unconfirmed_change(record);
    return reply;
  }
  // Refused outright, the change was not applied: its result is known, so it
  // is closed rather than offered for a retry that can only be refused again.
  if (change_refused_for_good(reply.error()) && close_refused_change(permit, owner, record)) return reply;
  if (auto again = load_horlane_journal(owner)) {
    for (const auto& stored : *again) {
      if (stored.request_uuid == record.request_uuid) publish_unconfirmed_change(stored, reply.error());
    }
  }
  return reply;
}

qim::Result<HorlaneMutationRecord> queue_horlane_mutation(const JournalPermit& permit, const HorlaneClient& client,
                                                         std::string_view operation, Texts p3, Rows p4,
                                                         std::string seen_version) {
  auto made = horlane_mutation_record_of(client, operation, std::move(p3), std::move(p4));
  if (!made) return pass(made);
  made->seen_version = std::move(seen_version);
  auto queue = load_horlane_journal(made->owner);
  if (!queue) return pass(queue);
  for (const auto& stored : *queue) {
    if (stored.key == made->key) {
      // Stored at Save, it now waits for the services.
      set_in_flight(stored.request_uuid, false);
      return stored;
    }
  }
  if (auto stored = store_horlane_mutation(permit, made->owner, *made); !stored) return pass(stored);
  return std::move(*made);
}

qim::Result<HorlaneMutationRecord> queue_journaled_change(const HorlaneClient& client, std::string_view operation,
                                                          Texts p3, Rows p4, std::string seen_version) {
  const JournalPermit permit = wait_for_horlane_journal();
  return queue_horlane_mutation(permit, client, operation, std::move(p3), std::move(p4), std::move(seen_version));
}

namespace {

// The waiting change `request_uuid` of `queue`, with what it is now; end()
// unless it is still unsent.
HorlaneMutationQueue::iterator find_unsent(HorlaneMutationQueue& queue, const std::string& request_uuid,
                                           WaitingChangeFound& found) {
  auto record = std::find_if(queue.begin(), queue.end(),
                             [&](const HorlaneMutationRecord& r) { return r.request_uuid == request_uuid; });
  if (record == queue.end() || record->closed) return queue.end();
  bool in_flight = false;
  {
    std::lock_guard lock(g_waiting_mutex);
    in_flight = g_in_flight.count(request_uuid) > 0;
  }
  if (record->response) {
    found = {WaitingChangeState::Answered, *record};
  } else if (record->sent || in_flight) {
    found = {WaitingChangeState::MaybeSent, *record};
  } else {
    found = {WaitingChangeState::Unsent, *record};
    return record;
  }
  return queue.end();
}

}  // namespace

qim::Result<WaitingChangeFound> revise_waiting_mutation(const JournalPermit& permit, const HorlaneClient& client,
                                                        const std::string& request_uuid, Texts p3) {
  const std::string& owner = client.credentials.user_uuid;
  auto queue = load_horlane_journal(owner);
  if (!queue) return pass(queue);
  WaitingChangeFound found;
  auto record = find_unsent(*queue, request_uuid, found);
  if (record == queue->end()) return found;
  auto made = horlane_mutation_record_of(client, record->api, std::move(p3), record->rows);
  if (!made) return pass(made);
  made->seen_version = record->seen_version;
  made->place = record->place;  // revised in its place
  *record = *made;
  if (auto stored = store_horlane_journal(permit, owner, *queue); !stored) return pass(stored);
  found.record = std::move(*made);
  return found;
}

qim::Result<WaitingChangeFound> drop_waiting_mutation(const JournalPermit& permit, const std::string& owner,
                                                      const std::string& request_uuid) {
  auto queue = load_horlane_journal(owner);
  if (!queue) return pass(queue);
  WaitingChangeFound found;
  auto record = find_unsent(*queue, request_uuid, found);
  if (record == queue->end()) return found;
  queue->erase(record);
  if (auto stored = store_horlane_journal(permit, owner, *queue); !stored) return pass(stored);
  return found;
}

qim::Result<bool> try_mark_horlane_mutation_observed(const std::string& owner,
                                                     const std::string& request_uuid) {
  const std::optional<JournalPermit> permit = try_acquire_horlane_journal();
  if (!permit) return false;
  auto queue = load_horlane_journal(owner);
  if (!queue) return pass(queue);
  auto record = std::find_if(queue->begin(), queue->end(),
                             [&](const HorlaneMutationRecord& r) { return r.request_uuid == request_uuid; });
  if (record == queue->end() || !record->response || record->observed) return false;
  record->observed = true;
  if (auto written = store_horlane_journal(*permit, owner, *queue); !written) return pass(written);
  return true;
}

void publish_unconfirmed_change(const HorlaneMutationRecord& record, const qim::Error& error) {
  std::lock_guard lock(g_notice_mutex);
  g_notice = UnconfirmedChange{record, error.message};
}

void clear_unconfirmed_change(const HorlaneMutationRecord& record) {
  std::lock_guard lock(g_notice_mutex);
  if (g_notice && g_notice->record.owner == record.owner &&
      g_notice->record.request_uuid == record.request_uuid) {
    g_notice.reset();
  }
}

std::optional<LostChanges> take_lost_changes(const std::string& owner) {
  std::lock_guard lock(g_notice_mutex);
  auto lost = g_lost.find(owner);
  if (lost == g_lost.end()) return std::nullopt;
  LostChanges told = std::move(lost->second);
  g_lost.erase(lost);
  return told;
}

std::optional<UnconfirmedChange> unconfirmed_change_notice() {
  std::lock_guard lock(g_notice_mutex);
  return g_notice;
}

}  // namespace qim_app_shared::core::horlane
