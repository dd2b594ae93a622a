// The client against every misbehaviour the loopback wellbeing service can
// be scripted to show: rate limits, refusal codes, a generation roll-over,
// oversized and misaddressed replies, hangs and broken reply rules.

#include <gtest/gtest.h>

#include <thread>

#include "core/kdSockets/backend_config.h"
#include "core/wellbeing/outbox.h"
#include "core/wellbeing/tests/checkin_request.h"
#include "core/wellbeing/tests/gate_fixture.h"

namespace qim_app_shared::core::wellbeing::testing {
namespace {

using std::chrono::seconds;
using tavik::testing::WellbeingFault;
namespace native = qim::vantrel_app::native;

const std::string kRead = "HAPI_GetMyWellbeingHabit";
const std::string kPut = "HAPI_PutWellbeingHabitLog";
const std::string kNextGeneration = "99999999-9999-4999-8999-999999999999";

// Connects the client's gate and outbox to a fake wellbeing service whose faults are injected per
// operation. The helpers run and read move the clock before sending, so tests need not step over
// the send spacing themselves.
class WellbeingServiceFaults : public GateFixture {
 protected:
  void SetUp() override {
    GateFixture::SetUp();
    // Built here rather than as a plain member because it takes the service and generation as
    // arguments; the optional leaves it empty until then.
    fake.emplace(service, kGeneration);
    seed_checkin_habit(*fake);
    use_account(0);
  }

  /// Signs in a fresh owner; gate and outbox state are per account.
  void use_account(int n) {
    // Room for the 36 characters of a UUID and the terminator. The hash of the test name is masked
    // to 32 bits to fill exactly eight hex digits and n fills the last twelve places, so accounts
    // differ between the cases of a test as well as between tests.
    char owner[37];
    std::snprintf(owner, sizeof owner, "%08zx-0000-4000-8000-%012d",
                  std::hash<std::string>{}(::testing::UnitTest::GetInstance()->current_test_info()->name()) &
                      0xffffffffu,
                  n);
    session = fresh_account(owner);
  }

  OutboxOutcome run(OutboxCommand command, const std::string& generation = kGeneration) {
    clock->advance(seconds(1));
    return native::block_on(perform_outbox_command(session, generation, std::move(command)));
  }

  GateResult read() {
    clock->advance(seconds(1));
    JsonMap payload;
    // The list is stored as ready JSON text; the string helper would quote it and turn it into a
    // single string.
    payload["habit_uuids"] = "[\"" + kCheckinHabit + "\"]";
    return send(session, *new_wellbeing_request(kRead, kGeneration, payload));
  }

  std::optional<tavik::testing::FakeWellbeing> fake;
  kd_core::SessionSnapshot session;
};

TEST_F(WellbeingServiceFaults, EachRetryAfterFormBlocksTheAccountForItsTime) {
  struct Case {
    std::optional<std::string> retry_after;
    int blocked_s;
  };
  const Case cases[] = {{std::nullopt, 30}, {"120", 120}, {"+5", 5},  {"0", 1},  {"99999", 3600},
                        {"-5", 30},         {"5s", 30},   {"1.5", 30}, {"", 30}, {"+", 30},
                        {"1234567890123456789012345", 30}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.retry_after.value_or("(none)"));
    // Each case needs an account without a back-off, or the block and count of the case before
    // would carry over.
    use_account(++n);
    fake->inject(kRead, WellbeingFault::rate_limit(c.retry_after));
    auto limited = read();
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->code, "210138");
    const auto& state = gate_registry(session.user_uuid)->state;
    ASSERT_TRUE(state.blocked_until);
    // The clock has not moved since the reply arrived, so what remains is the whole block.
    EXPECT_EQ(*state.blocked_until - clock->now(), seconds(c.blocked_s));
    // While blocked the caller is answered at once and nothing is sent.
    const auto sent = service.requests(kRead).size();
    // read moves the clock one second before it sends. A block of one second would be over by then
    // and the request would really go out, so that case is left out.
    if (c.blocked_s > 1) {
      EXPECT_EQ(read()->code, "210138");
    }
    EXPECT_EQ(service.requests(kRead).size(), sent);
    clock->advance(seconds(c.blocked_s));
    EXPECT_TRUE(read()->success);
  }
}

TEST_F(WellbeingServiceFaults, RefusalCodesKeepOrHoldTheHeadAndNothingIsAppliedTwice) {
  struct Case {
    std::string code;
    // Ready leaves the write in the journal to be sent by a later flush; Review keeps it there and
    // later flushes do not send it.
    std::optional<PendingState> state;  // none: the run fails with "connection"
    bool signed_out = false;
  };
  const Case cases[] = {{"210138", PendingState::Ready}, {"210183", PendingState::Ready},
                        {"219907", PendingState::Ready}, {"219909", PendingState::Ready},
                        {"219905", PendingState::Review}, {"200003", std::nullopt, true}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    use_account(++n);
    auto write = check_in_request(session.user_uuid, kGeneration, "2024-03-05");
    ASSERT_TRUE(run(Enqueue{write}));
    fake->inject(kPut, WellbeingFault::code(c.code));
    auto flushed = run(Flush{});
    EXPECT_EQ(signed_in(), !c.signed_out);
    if (!c.state) {
      ASSERT_FALSE(flushed);
      EXPECT_EQ(flushed.error(), OutboxFailure::Connection);
      // The refusal ended the sign-in. The same user signs in again so that the next flush finds
      // the write still waiting in that account's journal.
      session = fresh_account(session.user_uuid);
    } else {
      ASSERT_TRUE(flushed) << outbox_error_code({flushed.error(), {}});
      ASSERT_EQ(flushed->journal->pending.size(), 1u);
      EXPECT_EQ(flushed->journal->pending[0].state, *c.state);
      EXPECT_EQ(flushed->journal->pending[0].response_code, c.code);
    }
    EXPECT_EQ(fake->deliveries(write.operation_uuid), 0u);  // refused before it was handled
    // An hour outlasts the back-off a rate limit sets, so what is still pending after the next
    // flush is held by its state and not by the gate.
    clock->advance(seconds(3600));
    auto next = run(Flush{});
    ASSERT_TRUE(next);
    // An empty optional compares unequal to Review, so the signed-out case counts as not held and
    // must deliver its write.
    const bool held = c.state == PendingState::Review;
    EXPECT_EQ(next->journal->pending.size(), held ? 1u : 0u);
    EXPECT_EQ(fake->deliveries(write.operation_uuid), held ? 0u : 1u);
  }
  EXPECT_EQ(fake->applied().size(), 5u);  // every account's check-in but the held one, once
}

TEST_F(WellbeingServiceFaults, LostRepliesAreAnsweredReplayedOnTheNextFlush) {
  // The whole configuration is replaced by a new object, so the base address has to be filled in
  // again along with the time-out.
  auto set_timeout = [&](std::chrono::milliseconds timeout) {
    auto config = std::make_shared<kd_sockets::BackendConfig>();
    config->base_url = service.base_url();
    config->timeout = timeout;
    kd_sockets::transport_set_backend_config(config);
  };
  struct Case {
    const char* name;
    // Kept as a function so that the fault is injected when its case runs, not when the table is
    // built.
    std::function<void()> arrange;
    std::chrono::milliseconds timeout;
  };
  const std::chrono::milliseconds normal = seconds(10);
  // In all three cases the write is applied but the client gets no usable answer. For the hang,
  // the client gives up after 500 ms while the service sleeps 1500 ms.
  const Case cases[] = {
      {"reply over 1 MiB", [&] { fake->inject(kPut, WellbeingFault::oversized()); }, normal},
      {"reply for another operation", [&] { fake->inject(kPut, WellbeingFault::wrong_req()); }, normal},
      {"hang past the time-out", [&] { fake->hang_next(kPut, std::chrono::milliseconds(1500)); },
       std::chrono::milliseconds(500)},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    use_account(++n);
    auto write = check_in_request(session.user_uuid, kGeneration, "2024-03-06");
    ASSERT_TRUE(run(Enqueue{write}));
    c.arrange();
    set_timeout(c.timeout);
    EXPECT_EQ(run(Flush{}).error(), OutboxFailure::Connection);
    set_timeout(normal);
    // The service applied it all the same (a hung request once it wakes).
    const auto wait_end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The fake keeps the applied writes of all accounts, so n of them are expected by the n-th
    // case. The wait uses real time because the hang does, and it must end before the next flush:
    // only a write already applied can be answered as replayed.
    while (fake->applied().size() < static_cast<std::size_t>(n) && std::chrono::steady_clock::now() < wait_end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    auto again = run(Flush{});
    ASSERT_TRUE(again && again->reply) << (again ? std::string() : outbox_error_code({again.error(), {}}));
    EXPECT_EQ(again->reply->outcome->outcomes.at(0).status, "replayed");
    EXPECT_TRUE(again->journal->pending.empty());
    // The count stays at n, so sending the write again did not apply it a second time.
    EXPECT_EQ(fake->applied().size(), static_cast<std::size_t>(n));
  }
}

TEST_F(WellbeingServiceFaults, AGenerationRollOverHoldsTheOldJournalUntilDiscarded) {
  auto write = check_in_request(session.user_uuid, kGeneration, "2024-03-07");
  ASSERT_TRUE(run(Enqueue{write}));
  // The stored journal is kept for comparison, since a generation mismatch must leave it exactly
  // as it was.
  const auto before = storage->read(mutation_journal_key(session.user_uuid));
  fake->inject(kPut, WellbeingFault::roll_over(kNextGeneration));
  EXPECT_EQ(run(Flush{}).error(), OutboxFailure::GenerationMismatch);
  EXPECT_EQ(storage->read(mutation_journal_key(session.user_uuid)), before);
  EXPECT_TRUE(fake->applied().empty());
  EXPECT_EQ(fake->model().generation(), kNextGeneration);

  // The old write was made for the earlier generation, so it is discarded, and the check-in is
  // built anew under the next one before it is queued.
  ASSERT_TRUE(run(Discard{write.operation_uuid}, kNextGeneration));
  auto rewritten = check_in_request(session.user_uuid, kNextGeneration, "2024-03-07");
  ASSERT_TRUE(run(Enqueue{rewritten}, kNextGeneration));
  auto flushed = run(Flush{}, kNextGeneration);
  ASSERT_TRUE(flushed);
  EXPECT_TRUE(flushed->journal->pending.empty());
  // Comparing payloads shows that the rewritten check-in was applied and the discarded one was
  // not.
  EXPECT_EQ(fake->applied(), std::vector<std::string>{rewritten.payload_json});
}

TEST_F(WellbeingServiceFaults, EveryBrokenReplyRuleRejectsTheWholeReply) {
  // An empty name yields a full reply that breaks no rule. Its contents are checked first, so that
  // a refusal in the loop below can be put down to the one rule broken there.
  fake->inject(kRead, WellbeingFault::violation(""));
  auto golden = read();
  ASSERT_TRUE(golden && golden->outcome);
  const WellbeingResponse& r = *golden->outcome;
  EXPECT_EQ(r.records.size(), 2u);  // the habit and the added record
  EXPECT_EQ(r.cells.size(), 1u);
  EXPECT_EQ(r.periods.size(), 1u);
  ASSERT_EQ(r.outcomes.size(), 1u);
  EXPECT_EQ(r.outcomes[0].conflicts.size(), 2u);
  EXPECT_EQ(r.outcomes[0].number, -3);
  EXPECT_EQ(r.range_values.size(), 1u);
  EXPECT_EQ(r.invalidations.size(), 1u);
  EXPECT_EQ(r.meta.account_version, 3);
  EXPECT_EQ(r.meta.windows.size(), 1u);

  for (const auto& v : tavik::testing::wellbeing_violations()) {
    SCOPED_TRACE(v.name);
    fake->inject(kRead, WellbeingFault::violation(v.name));
    auto got = read();
    // One bad part fails the whole reply; the valid records beside it are not handed on.
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), GateError::Malformed);
  }
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing::testing
