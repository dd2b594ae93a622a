/*
 * Runs outbox commands one at a time against the loopback service and checks the returned journal,
 * the stored text and the requests the service saw. The fixture gives the test its own account,
 * and run() steps the manual clock and blocks until the command is done. A write is journaled by
 * Enqueue, sent by a later Flush and leaves the journal once it is acknowledged, or through
 * Discard. Tests that need writes really applied put a FakeWellbeing with a seeded habit behind
 * the service; others queue a ready-made reply or send nothing.
 */
#include <gtest/gtest.h>

#include "core/kdSockets/uuid.h"
#include "core/wellbeing/outbox.h"
#include "core/wellbeing/tests/checkin_request.h"
#include "core/wellbeing/tests/gate_fixture.h"
#include "testing/fake_calendar/fake_wellbeing.h"

namespace qim_app_shared::core::wellbeing::testing {
namespace {

using tavik::testing::FakeEnvelope;
namespace native = qim::vantrel_app::native;

const std::string kPut = "HAPI_PutWellbeingHabitLog";

class WellbeingOutbox : public GateFixture {
 protected:
  void SetUp() override {
    GateFixture::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // A fresh owner per test: outbox and gate state are process-wide.
    char owner[37];
    // The mask keeps the hash to eight hex digits, which with the 28 fixed characters makes a
    // 36-character uuid plus its terminator, exactly the 37 bytes of the buffer.
    std::snprintf(owner, sizeof owner, "%08zx-0000-4000-8000-00000000000a",
                  std::hash<std::string>{}(info->name()) & 0xffffffffu);
    session = fresh_account(owner);
  }

  // The clock moves one second before each command. That is enough for the back-to-back flushes in
  // these tests, but not enough to end the block in RateLimitKeepsTheHeadReady. Passing another
  // generation plays a server whose data set has changed.
  OutboxOutcome run(OutboxCommand command, const std::string& generation = kGeneration) {
    clock->advance(std::chrono::seconds(1));
    return native::block_on(perform_outbox_command(session, generation, std::move(command)));
  }

  // Needs the session made in SetUp, because the request has to name the same owner as the session
  // that later sends it.
  WellbeingRequest check_in(const std::string& date) {
    return check_in_request(session.user_uuid, kGeneration, date);
  }

  // A failed read and an absent entry both come back as an empty string, so an empty result does
  // not tell the two apart.
  std::string stored() {
    auto text = storage->read(mutation_journal_key(session.user_uuid));
    return text && *text ? **text : std::string();
  }

  kd_core::SessionSnapshot session;
};

TEST_F(WellbeingOutbox, WritesReachTheServiceOnceInOrder) {
  tavik::testing::FakeWellbeing fake(service, kGeneration);
  seed_checkin_habit(fake);
  auto none = run(Load{});
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->journal);
  // Load reports no journal at all for a new account, while Flush returns an empty one without
  // leaving any text in storage.
  auto empty = run(Flush{});
  ASSERT_TRUE(empty && empty->journal);
  EXPECT_TRUE(empty->journal->pending.empty());
  EXPECT_EQ(stored(), "");

  auto a = check_in("2024-03-05"), b = check_in("2024-03-06");
  ASSERT_TRUE(run(Enqueue{a}));
  ASSERT_TRUE(run(Enqueue{b}));
  EXPECT_TRUE(fake.applied().empty());
  const std::string before = stored();
  // Enqueuing the same operation again succeeds without changing the stored text, so a caller may
  // repeat it when unsure whether it went through.
  auto same = run(Enqueue{a});
  ASSERT_TRUE(same);
  EXPECT_EQ(stored(), before);
  // The operation uuid stays while the payload differs. An id stands for one write only, so this
  // is refused rather than replacing the first payload.
  auto changed = a;
  changed.payload_json = "{}";
  EXPECT_EQ(run(Enqueue{changed}).error(), OutboxFailure::InvalidJournal);

  // One Flush sends only the head of the journal: two entries become one here and none after the
  // second call.
  auto first = run(Flush{});
  ASSERT_TRUE(first && first->reply);
  EXPECT_EQ(first->acknowledged_habit_log, a.operation_uuid);
  ASSERT_EQ(first->journal->pending.size(), 1u);
  EXPECT_FALSE(first->journal->last_write_receipt.empty());
  auto second = run(Flush{});
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->journal->pending.empty());
  EXPECT_EQ(fake.applied(), (std::vector<std::string>{a.payload_json, b.payload_json}));
  // The second write carried the receipt of the first reply.
  auto sent = service.requests(kPut);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].p3[3], first->journal->last_write_receipt);
}

TEST_F(WellbeingOutbox, ReplayedAcknowledgesLikeApplied) {
  tavik::testing::FakeWellbeing fake(service, kGeneration);
  seed_checkin_habit(fake);
  auto a = check_in("2024-03-05");
  ASSERT_TRUE(run(Enqueue{a}));
  // The first answer is lost after the service applied the write.
  service.apply_then_drop_next(kPut);
  // The outbox cannot tell a lost answer from a lost request, so it reports a connection failure
  // and keeps the entry for another try.
  EXPECT_EQ(run(Flush{}).error(), OutboxFailure::Connection);
  auto again = run(Flush{});
  ASSERT_TRUE(again && again->reply);
  // The retry carries the same operation uuid, by which the service recognises it. Hence two
  // deliveries but one applied write, and "replayed" clears the entry just as a first success
  // would.
  EXPECT_EQ(again->reply->outcome->outcomes.at(0).status, "replayed");
  EXPECT_TRUE(again->journal->pending.empty());
  EXPECT_EQ(fake.applied().size(), 1u);
  EXPECT_EQ(fake.deliveries(a.operation_uuid), 2u);
}

TEST_F(WellbeingOutbox, RetryableCodesKeepTheHeadReadyOthersHoldItForReview) {
  tavik::testing::FakeWellbeing fake(service, kGeneration);
  seed_checkin_habit(fake);
  auto a = check_in("2024-03-05"), b = check_in("2024-03-06");
  ASSERT_TRUE(run(Enqueue{a}));
  ASSERT_TRUE(run(Enqueue{b}));

  // The queued failure answers this one request in place of the fake. The entry keeps the code but
  // stays Ready, so the next Flush sends it again.
  service.queue_reply(kPut, [] { auto e = FakeEnvelope::failure(kPut, "210183"); return e; }());
  auto busy = run(Flush{});
  ASSERT_TRUE(busy);
  EXPECT_EQ(busy->journal->pending[0].state, PendingState::Ready);
  EXPECT_EQ(busy->journal->pending[0].response_code, "210183");

  // This code moves the same entry to Review, where it waits for a decision instead of being
  // retried.
  service.queue_reply(kPut, FakeEnvelope::failure(kPut, "219905"));
  auto refused = run(Flush{});
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->journal->pending[0].state, PendingState::Review);
  EXPECT_EQ(refused->journal->pending[0].response_code, "219905");

  // A head in Review blocks the entries behind it too: the request count does not move and b stays
  // pending, because sending b first would break the order.
  const auto sent = service.requests(kPut).size();
  auto held = run(Flush{});
  ASSERT_TRUE(held);
  EXPECT_FALSE(held->reply);
  EXPECT_EQ(service.requests(kPut).size(), sent);
  EXPECT_EQ(held->journal->pending.size(), 2u);

  EXPECT_EQ(run(Discard{b.operation_uuid}).error(), OutboxFailure::InvalidJournal);  // ready entries stay
  // Only the entry under review can be dropped. That makes b the head, and the next Flush applies
  // it.
  auto discarded = run(Discard{a.operation_uuid});
  ASSERT_TRUE(discarded);
  ASSERT_EQ(discarded->journal->pending.size(), 1u);
  ASSERT_TRUE(run(Flush{}));
  EXPECT_EQ(fake.applied(), std::vector<std::string>{b.payload_json});
}

TEST_F(WellbeingOutbox, BatchItemsAreAcknowledgedOneByOne) {
  tavik::testing::FakeWellbeing fake(service, kGeneration);
  seed_checkin_habit(fake);
  // Three check-ins in one request; the service refuses the one whose entry
  // id was not derived for its date.
  auto batch = check_in("2024-03-05");
  std::string wrong_day = check_in("2024-03-07").payload_json;
  // Swaps just the ten characters of the date, so the entry id still belongs to 7 March while the
  // payload says 8 March.
  wrong_day.replace(wrong_day.find("2024-03-07"), 10, "2024-03-08");
  const std::vector<std::string> items = {check_in("2024-03-05").payload_json, check_in("2024-03-06").payload_json,
                                          wrong_day};
  // Each item gets an operation uuid of its own, which lets the service answer for it separately.
  for (const auto& payload : items) batch.batch.emplace_back(kd_sockets::uuid_v4(), payload);
  ASSERT_TRUE(run(Enqueue{batch}));

  // The first answer is lost: every item is sent again and only the refused
  // one is still open afterwards.
  service.apply_then_drop_next(kPut);
  EXPECT_EQ(run(Flush{}).error(), OutboxFailure::Connection);
  auto flushed = run(Flush{});
  ASSERT_TRUE(flushed && flushed->reply);
  std::vector<std::string> statuses;
  for (const auto& o : flushed->reply->outcome->outcomes) statuses.push_back(o.status);
  // The first two were applied by the delivery whose answer was lost, so they are now replays; the
  // third is refused both times.
  EXPECT_EQ(statuses, (std::vector<std::string>{"replayed", "replayed", "validation"}));
  ASSERT_EQ(flushed->journal->pending.size(), 1u);
  const auto& left = flushed->journal->pending[0];
  // The acknowledged items are cut out of the stored request, so a later send would not repeat
  // them.
  ASSERT_EQ(left.request.batch.size(), 1u);
  EXPECT_EQ(left.request.batch[0].second, wrong_day);
  EXPECT_EQ(left.state, PendingState::Review);
  EXPECT_EQ(left.response_code, tavik::testing::kFakeInvalidWrite);
  EXPECT_EQ(fake.applied(), (std::vector<std::string>{items[0], items[1]}));
}

TEST_F(WellbeingOutbox, RateLimitKeepsTheHeadReady) {
  ASSERT_TRUE(run(Enqueue{check_in("2024-03-05")}));
  // No FakeWellbeing is needed, as the single request that goes out is answered by this queued
  // reply.
  service.queue_reply(kPut, FakeEnvelope::failure(kPut, "210138"));
  auto limited = run(Flush{});
  ASSERT_TRUE(limited);
  EXPECT_EQ(limited->journal->pending[0].state, PendingState::Ready);
  EXPECT_EQ(limited->journal->pending[0].response_code, "210138");
  auto local = run(Flush{});  // still blocked: answered without sending
  ASSERT_TRUE(local);
  EXPECT_EQ(service.requests(kPut).size(), 1u);
  EXPECT_EQ(local->journal->pending[0].state, PendingState::Ready);
}

TEST_F(WellbeingOutbox, GenerationChangeAndUnsendableHeads) {
  const std::string other = "99999999-1111-4111-8111-111111111111";
  // An empty journal simply moves to the new generation.
  ASSERT_TRUE(run(Flush{}));
  auto a = check_in("2024-03-05");
  ASSERT_TRUE(run(Enqueue{a}));
  // The journal holds a write made under the old generation, so it is neither sent nor moved to
  // the new one.
  auto moved = run(Flush{}, other);
  ASSERT_FALSE(moved);
  EXPECT_EQ(moved.error(), OutboxFailure::GenerationMismatch);
  // Discard is let through where Flush was refused, which is the way out of the mismatch. It
  // leaves the journal's generation alone; the Flush after it restamps the journal, now that
  // nothing is pending.
  auto offered = run(Discard{a.operation_uuid}, other);
  ASSERT_TRUE(offered);
  EXPECT_EQ(offered->journal->generation, kGeneration);
  auto restamped = run(Flush{}, other);
  ASSERT_TRUE(restamped);
  EXPECT_EQ(restamped->journal->generation, other);

  WellbeingRequest big = check_in("2024-03-07");
  big.generation = other;
  // The wrapping adds eight characters to a string already at the limit, so the body is certain to
  // be too long.
  big.payload_json = "{\"x\":\"" + std::string(kMaxWellbeingBody, 'a') + "\"}";
  ASSERT_TRUE(run(Enqueue{big}, other));
  // Enqueue accepts the oversized body; Flush is what rejects it. The call reports a connection
  // failure, and the real reason is found in the journal entry.
  EXPECT_EQ(run(Flush{}, other).error(), OutboxFailure::Connection);
  // Load is called with the old generation here and still returns the journal, so reading does not
  // depend on a matching generation.
  auto after = run(Load{});
  ASSERT_TRUE(after && after->journal);
  EXPECT_EQ(after->journal->pending[0].state, PendingState::Review);
  EXPECT_EQ(after->journal->pending[0].response_code, "too_large");
}

TEST_F(WellbeingOutbox, UnreadableJournalIsSetAsideOnce) {
  ASSERT_TRUE(storage->write(mutation_journal_key(session.user_uuid), "{not json"));
  // The command that meets the bad text fails once and copies it unchanged to the corrupt key. The
  // next one starts from a new journal instead of failing again.
  EXPECT_EQ(run(Load{}).error(), OutboxFailure::InvalidJournal);
  EXPECT_EQ(**storage->read(corrupt_journal_key(session.user_uuid)), "{not json");
  auto next = run(Enqueue{check_in("2024-03-05")});
  ASSERT_TRUE(next);
  EXPECT_EQ(next->journal->pending.size(), 1u);
}

TEST_F(WellbeingOutbox, SlotKeepsOnlyTheCurrentRunsOutcome) {
  auto slot = std::make_shared<OutboxSlot>();
  // The number returned by start names this run, and run_wellbeing_outbox must be given it so that
  // its outcome can be matched to the slot.
  auto generation = *slot->start("saving");
  native::block_on(run_wellbeing_outbox(session, kGeneration, Enqueue{check_in("2024-03-05")}, slot, generation));
  auto result = slot->take_result();
  ASSERT_TRUE(result && *result);
  EXPECT_EQ((*result)->journal->pending.size(), 1u);

  auto stale = *slot->start("saving");
  // Abandoning ends the run the slot was waiting for, so an outcome that arrives under the old
  // number is not stored.
  slot->abandon();
  native::block_on(run_wellbeing_outbox(session, kGeneration, Enqueue{check_in("2024-03-06")}, slot, stale));
  EXPECT_FALSE(slot->result());
  auto load = run(Load{});
  EXPECT_EQ(load->journal->pending.size(), 2u);  // the stale run's write stands
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing::testing
