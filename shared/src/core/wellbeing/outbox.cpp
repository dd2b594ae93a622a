/*
 * Runs one command on an owner's stored queue of writes and returns the journal that results, or
 * the cause of failure. perform_outbox_command takes the owner's lock; perform_holding loads the
 * journal, compares its generation with the caller's and hands it to enqueue, discard or flush.
 * Changes are made on a clone and must pass store_mutation_journal before success is returned.
 * After a flush has sent the head, apply_reply or hold_unsendable decides whether it leaves the
 * queue, stays ready or waits in review.
 */
#include "core/wellbeing/outbox.h"

#include <map>
#include <mutex>
#include <set>

#include "core/kdSockets/runtime_services.h"
#include "core/kdSockets/uuid.h"
#include "core/kdSockets/fifo_lock.h"
#include "core/wellbeing/unusable_reply_code.h"

namespace qim_app_shared::core::wellbeing {
namespace {

namespace native = qim::vantrel_app::native;
using kd_sockets::is_canonical_uuid;

tl::unexpected<OutboxFailure> failure(OutboxFailure cause) { return tl::unexpected(cause); }
tl::unexpected<OutboxFailure> failure(JournalError e) { return failure(outbox_failure(e)); }

// One lock per owner for the whole process: runs of the same owner queue up, different owners do
// not wait for each other. The map holds weak pointers, so the caller must keep the returned
// pointer for as long as it holds or awaits the lock; otherwise a later run would be given a
// second lock.
std::shared_ptr<kd_sockets::FifoLock> outbox_lock(const std::string& owner) {
  static std::mutex mutex;
  static std::map<std::string, std::weak_ptr<kd_sockets::FifoLock>> locks;
  std::lock_guard lock(mutex);
  // Owners whose lock nobody holds any more are dropped here, which keeps the map from growing
  // with each account used.
  std::erase_if(locks, [](const auto& entry) { return entry.second.expired(); });
  auto& slot = locks[owner];
  auto live = slot.lock();
  if (!live) {
    live = std::make_shared<kd_sockets::FifoLock>();
    slot = live;
  }
  return live;
}

// A replayed write counts as done just like an applied one, so an entry that was sent twice still
// leaves the queue.
bool acknowledging(const OperationOutcome& o) { return o.status == "applied" || o.status == "replayed"; }

bool reply_acknowledges(const WellbeingResponse& outcome, std::string_view operation_uuid) {
  for (const auto& o : outcome.outcomes) {
    if (o.operation_uuid == operation_uuid && acknowledging(o)) return true;
  }
  return false;
}

// Keeps the part of a batch that still has to be sent: of items a, b and c with a and c
// acknowledged, b stays. An item the reply does not mention stays too.
void retain_unacknowledged_batch(WellbeingRequest& request, const WellbeingResponse& outcome) {
  std::erase_if(request.batch, [&](const auto& item) { return reply_acknowledges(outcome, item.first); });
}

void remove_pending_at(MutationJournal& journal, std::size_t at) {
  journal.pending.erase(journal.pending.begin() + static_cast<std::ptrdiff_t>(at));
}

// These codes leave the head ready, so a later flush sends it again. Any other code, an empty one
// included, puts it in review.
bool retryable(std::string_view code) {
  return code == "219907" || code == "219909" || code == "210138" || code == "210183";
}

// A journal that cannot be read would fail every run for ever: its bytes are
// kept aside, the failure is reported once, and the owner starts empty.
void set_unreadable_journal_aside(kd_sockets::SecureStorage& storage, const std::string& owner) {
  auto bytes = storage.read(mutation_journal_key(owner));
  if (!bytes || !*bytes) return;
  // The copy is kept; a journal left in place is set aside again at the next load.
  if (storage.write(corrupt_journal_key(owner), **bytes)) qim::ignore_result(storage.remove(mutation_journal_key(owner)));
}

tl::expected<std::optional<MutationJournal>, OutboxFailure> load_for(kd_sockets::SecureStorage& storage,
                                                                     const std::string& owner) {
  auto loaded = load_mutation_journal(storage, owner);
  if (loaded) return std::move(*loaded);
  // Only an unreadable journal is moved; after a storage error the bytes stay where they are. The
  // current run still returns the error in both cases.
  if (loaded.error() == JournalError::InvalidJournal && is_canonical_uuid(owner)) {
    set_unreadable_journal_aside(storage, owner);
  }
  return failure(loaded.error());
}

OutboxOutcome enqueue(kd_sockets::SecureStorage& storage, MutationJournal journal, const WellbeingRequest& request) {
  if (auto ok = check_pending_mutation(journal.generation, request); !ok) return failure(ok.error());
  for (const auto& e : journal.pending) {
    // Offering a queued write again is harmless: if both encode to the same text, the journal
    // comes back unchanged and nothing is stored. The same uuid with different content is refused.
    if (e.request.operation_uuid != request.operation_uuid) continue;
    std::string queued, offered;
    encode_pending_mutation(queued, e.request);
    encode_pending_mutation(offered, request);
    if (queued != offered) return failure(JournalError::InvalidJournal);
    return OutboxSuccess{std::move(journal), std::nullopt, std::nullopt};
  }
  // Replies are matched to writes by uuid alone, so neither the request's own uuid nor one of its
  // batch items may already occur in the queue, as an entry or inside another entry's batch.
  std::set<std::string_view> fresh{request.operation_uuid};
  for (const auto& item : request.batch) fresh.insert(item.first);
  for (const auto& e : journal.pending) {
    if (fresh.count(e.request.operation_uuid)) return failure(JournalError::InvalidJournal);
    for (const auto& item : e.request.batch) {
      if (fresh.count(item.first)) return failure(JournalError::InvalidJournal);
    }
  }
  MutationJournal next = clone_mutation_journal(journal);
  next.pending.push_back({request, PendingState::Ready, ""});
  if (auto ok = store_mutation_journal(journal, storage, std::move(next)); !ok) return failure(ok.error());
  return OutboxSuccess{std::move(journal), std::nullopt, std::nullopt};
}

OutboxOutcome discard(kd_sockets::SecureStorage& storage, MutationJournal journal, const std::string& generation,
                      const std::string& operation_uuid) {
  for (std::size_t i = 0; i < journal.pending.size(); ++i) {
    if (journal.pending[i].request.operation_uuid != operation_uuid) continue;
    // An entry of the current generation can be removed only from review, since a ready one is
    // still due to be sent. In a journal of another generation the state does not matter, which is
    // how such a journal can be emptied.
    if (journal.pending[i].state != PendingState::Review && journal.generation == generation) {
      return failure(JournalError::InvalidJournal);
    }
    MutationJournal next = clone_mutation_journal(journal);
    remove_pending_at(next, i);
    if (auto ok = store_mutation_journal(journal, storage, std::move(next)); !ok) return failure(ok.error());
    return OutboxSuccess{std::move(journal), std::nullopt, std::nullopt};
  }
  return failure(JournalError::InvalidJournal);
}

// Applies a reply to a copy of the journal (the head was sent).
OutboxOutcome apply_reply(kd_sockets::SecureStorage& storage, MutationJournal journal, const WellbeingRequest& sent,
                          GateReply reply) {
  MutationJournal next = clone_mutation_journal(journal);
  PendingMutation& head = next.pending.front();
  bool removed = false;
  if (reply.outcome) {
    const WellbeingResponse& out = *reply.outcome;
    // Returns before anything is stored, so the entry stays queued exactly as it was.
    if (out.generation != journal.generation) return failure(JournalError::GenerationMismatch);
    // The next flush sends this receipt along; a reply without one keeps the previous receipt.
    if (!out.receipt.empty()) next.last_write_receipt = out.receipt;
    // A batch leaves the queue once its last item is acknowledged, even over several replies. A
    // single write needs its own uuid acknowledged.
    if (!head.request.batch.empty()) {
      retain_unacknowledged_batch(head.request, out);
      removed = head.request.batch.empty();
    } else {
      removed = reply_acknowledges(out, head.request.operation_uuid);
    }
  }
  if (removed) {
    remove_pending_at(next, 0);
  } else {
    // A head in review stops every flush, so the entries behind it wait until it is discarded.
    head.state = retryable(reply.code) ? PendingState::Ready : PendingState::Review;
    head.response_code = reply.code;
    if (reply.outcome) {
      // The first refused outcome that belongs to this entry gives a more exact code than the
      // reply as a whole. The set is built after the batch was trimmed, so it covers the entry's
      // uuid and the items still open. The state set above continues to follow the reply's own
      // code.
      std::set<std::string_view> mine{head.request.operation_uuid};
      for (const auto& item : head.request.batch) mine.insert(item.first);
      for (const auto& o : reply.outcome->outcomes) {
        if (!acknowledging(o) && mine.count(o.operation_uuid)) {
          head.response_code = o.code;
          break;
        }
      }
    }
  }
  if (auto ok = store_mutation_journal(journal, storage, std::move(next)); !ok) return failure(ok.error());
  std::optional<std::string> acknowledged;
  if (sent.api == "HAPI_PutWellbeingHabitLog" && reply.success && reply.outcome &&
      reply_acknowledges(*reply.outcome, sent.operation_uuid)) {
    acknowledged = sent.operation_uuid;
  }
  return OutboxSuccess{std::move(journal), std::move(reply), std::move(acknowledged)};
}

// A request the gate refused before sending would be refused again on every
// flush; it is held for review instead of blocking the queue as "connection".
OutboxOutcome hold_unsendable(kd_sockets::SecureStorage& storage, MutationJournal journal, GateError error) {
  // The run reports a connection failure although the head is now stored in review; the next flush
  // finds it there, sends nothing and returns the journal.
  MutationJournal next = clone_mutation_journal(journal);
  next.pending.front().state = PendingState::Review;
  next.pending.front().response_code = error == GateError::TooLarge ? "too_large" : kUnusableReplyCode;
  if (auto ok = store_mutation_journal(journal, storage, std::move(next)); !ok) return failure(ok.error());
  return failure(OutboxFailure::Connection);
}

native::Future<OutboxOutcome> flush(kd_core::SessionSnapshot session, std::shared_ptr<kd_sockets::SecureStorage> storage,
                                    MutationJournal journal) {
  if (journal.pending.empty() || journal.pending.front().state == PendingState::Review) {
    co_return OutboxSuccess{std::move(journal), std::nullopt, std::nullopt};
  }
  // The receipt is added to a copy, so the queued entry keeps the form it was stored in and a
  // repeated enqueue still compares equal to it.
  WellbeingRequest in_flight = journal.pending.front().request;
  if (!journal.last_write_receipt.empty()) in_flight.write_receipt = journal.last_write_receipt;
  GateResult result = co_await send_wellbeing_request(std::move(session), in_flight);
  if (!result) {
    if (result.error() == GateError::TooLarge || result.error() == GateError::Unsendable) {
      co_return hold_unsendable(*storage, std::move(journal), result.error());
    }
    // Without an answer it is unknown whether the write arrived. The journal is left untouched, so
    // the head goes out again later under the same operation uuid.
    co_return failure(OutboxFailure::Connection);
  }
  co_return apply_reply(*storage, std::move(journal), in_flight, std::move(*result));
}

native::Future<OutboxOutcome> perform_holding(kd_core::SessionSnapshot session, std::string generation,
                                              OutboxCommand command,
                                              std::shared_ptr<kd_sockets::SecureStorage> storage) {
  const std::string owner = session.user_uuid;
  // Load returns what is stored, whatever its generation, and an empty optional when there is no
  // journal. It therefore runs before the checks on owner and generation.
  if (std::holds_alternative<Load>(command)) {
    auto loaded = load_for(*storage, owner);
    if (!loaded) co_return failure(loaded.error());
    co_return OutboxSuccess{std::move(*loaded), std::nullopt, std::nullopt};
  }
  if (!is_canonical_uuid(owner) || !is_canonical_uuid(generation)) co_return failure(JournalError::InvalidJournal);
  auto loaded = load_for(*storage, owner);
  if (!loaded) co_return failure(loaded.error());
  MutationJournal journal = loaded->value_or(MutationJournal{1, owner, generation, {}, ""});
  // Discard comes before the generation check because it must also work on a journal of another
  // generation.
  if (auto* d = std::get_if<Discard>(&command)) {
    co_return discard(*storage, std::move(journal), generation, d->operation_uuid);
  }
  if (journal.generation != generation) {
    // An empty journal holds nothing of the old generation: it simply moves
    // on, or every later run would fail for good.
    if (!journal.pending.empty()) co_return failure(JournalError::GenerationMismatch);
    // This changes only the journal in memory; an enqueue stores it with its new entry, while a
    // flush of the empty queue writes nothing. The receipt belongs to the old generation and goes
    // with it.
    journal.generation = generation;
    journal.last_write_receipt.clear();
  }
  if (auto* e = std::get_if<Enqueue>(&command)) co_return enqueue(*storage, std::move(journal), e->request);
  co_return co_await flush(std::move(session), std::move(storage), std::move(journal));
}

}  // namespace

// A key of its own keeps the copy apart from the new journal the owner starts afterwards.
std::string corrupt_journal_key(std::string_view owner_uuid) { return mutation_journal_key(owner_uuid) + ".corrupt"; }

native::Future<OutboxOutcome> perform_outbox_command(kd_core::SessionSnapshot session, std::string generation,
                                                     OutboxCommand command) {
  auto services = kd_sockets::runtime_services();
  if (!services || !services->storage) co_return failure(OutboxFailure::Storage);
  // The lock is chosen before the session is moved into the run below.
  auto lock = outbox_lock(session.user_uuid);
  kd_sockets::FifoPermit permit = co_await lock->lock();
  OutboxOutcome outcome =
      co_await perform_holding(std::move(session), std::move(generation), std::move(command), services->storage);
  // Held across the whole load, send and store, so no other run of this owner can change the
  // journal while a reply is awaited.
  permit.release();
  co_return outcome;
}

native::Future<void> run_wellbeing_outbox(kd_core::SessionSnapshot session, std::string generation,
                                          OutboxCommand command, std::shared_ptr<OutboxSlot> slot,
                                          std::uint64_t slot_generation) {
  OutboxOutcome outcome = co_await perform_outbox_command(std::move(session), std::move(generation), std::move(command));
  slot->finish(slot_generation, std::move(outcome));
}

}  // namespace qim_app_shared::core::wellbeing
