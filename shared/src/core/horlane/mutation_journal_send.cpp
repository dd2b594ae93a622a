// Sending the journal's changes: a change is given its request id and
// stored before it goes, sent only when no other change of its account
// waits before it, and its checked answer stored with it.
#include "core/horlane/mutation_journal.h"

#include <algorithm>
#include <cassert>

#include "core/horlane/change_refusal.h"
#include "core/horlane/mutation_journal_private.h"
#include "core/horlane/request_identity.h"
#include "core/kdSockets/uuid.h"

namespace qim_app_shared::core::horlane {
namespace {

namespace kd = kd_sockets;
using journal_detail::pass;
using journal_detail::set_in_flight;

constexpr std::string_view kUnconfirmedText =
    "An earlier calendar change has an unconfirmed result. Finish or review it before saving "
    "another change.";

const std::string& field_at(const Texts& fields, std::size_t i) { return text_at(fields, i); }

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

}  // namespace qim_app_shared::core::horlane
