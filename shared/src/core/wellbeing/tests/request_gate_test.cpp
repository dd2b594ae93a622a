/*
 * Exercises the per-account gate that wellbeing requests pass through: first the back-off
 * arithmetic and the request builder on their own, then whole sends against a scripted service. A
 * send is refused locally, held back or passed on, and the reply then sets or clears the account's
 * back-off or ends its sign-in. Tests that send sign in under their own account name, so gate
 * state left by one does not reach the next. They move the fixture clock by hand between sends and
 * count what the service received, which tells a local answer from a sent one.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "core/kdCore/session_commit.h"
#include "core/kdSockets/uuid.h"
#include "core/wellbeing/tests/gate_fixture.h"

namespace qim_app_shared::core::wellbeing::testing {
namespace {

using std::chrono::seconds;
using tavik::testing::FakeEnvelope;
using tavik::testing::HttpReply;

const std::string kOp = "HAPI_GetMyWellbeingHabit";
using WellbeingGate = GateFixture;

// The builder's result is dereferenced unchecked, so api has to be a name the builder accepts.
// Tests that need a bad name overwrite the field afterwards.
WellbeingRequest read_request(std::string api = kOp) {
  JsonMap payload;
  json_map_insert_str(payload, "habit_uuid", "22222222-2222-4222-8222-222222222222");
  return *new_wellbeing_request(std::move(api), kGeneration, payload);
}

TEST(WellbeingBackoff, ScheduleAndRetryAfterForms) {
  const GateClock::Instant t0{};
  GateState st;
  // Without a Retry-After value the wait doubles from 30 seconds and is capped at 1800: after 960
  // the next step would be 1920, so it becomes 1800 and stays there.
  for (int want : {30, 60, 120, 240, 480, 960, 1800, 1800}) {
    apply_rate_limit_backoff(st, std::nullopt, t0);
    EXPECT_EQ(*st.blocked_until - t0, seconds(want)) << "after " << st.consecutive_rate_limits;
  }
  struct Case {
    const char* retry_after;
    int want;
  };
  // A usable value is whole seconds with an optional plus sign, held between 1 and 3600, so 0
  // becomes 1 and 99999 becomes 3600. Text that is negative, fractional, empty, too long or
  // followed by a unit falls back to 30, the first step of the schedule.
  const Case cases[] = {{"120", 120}, {"+5", 5},   {"0", 1},     {"99999", 3600}, {"-5", 30}, {"5s", 30},
                        {"1.5", 30},  {"", 30},    {"+", 30},    {"1234567890123456789012345", 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.retry_after);
    GateState fresh;
    apply_rate_limit_backoff(fresh, std::string_view(c.retry_after), t0);
    EXPECT_EQ(*fresh.blocked_until - t0, seconds(c.want));
    // The limit is counted even when the header supplied the wait, so a later reply without the
    // header continues the schedule from there.
    EXPECT_EQ(fresh.consecutive_rate_limits, 1u);
  }
  GateState saturated;
  // One more increment would wrap the counter to 0 and drop the wait back to the start of the
  // schedule. It has to stay at its maximum and keep the 1800 second cap.
  saturated.consecutive_rate_limits = UINT32_MAX;
  apply_rate_limit_backoff(saturated, std::nullopt, t0);
  EXPECT_EQ(saturated.consecutive_rate_limits, UINT32_MAX);
  EXPECT_EQ(*saturated.blocked_until - t0, seconds(1800));
}

TEST(WellbeingRequestBuild, OperationNamesAndPayloadOrder) {
  struct Case {
    const char* api;
    bool ok;
  };
  // The prefix alone is not enough, nor is a known word behind another prefix. The second and
  // third names pass without containing the word Wellbeing.
  const Case cases[] = {{"HAPI_GetMyWellbeingHabit", true}, {"HAPI_ListMyThreeGoodThings", true},
                        {"HAPI_PreviewMyAffirmation", true}, {"HAPI_", false},
                        {"HAPI_GetCalendars", false},        {"API_GetMyWellbeingHabit", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.api);
    EXPECT_EQ(new_wellbeing_request(c.api, "", {}).has_value(), c.ok);
  }
  // Keys go in as b, a, c and come out sorted. The second c replaces the first, the quote is
  // escaped, and the lowest int64 must be written in full.
  JsonMap m;
  json_map_insert_str(m, "b", "x\"y");
  json_map_insert_i64(m, "a", INT64_MIN);
  json_map_insert_bool(m, "c", true);
  json_map_insert_bool(m, "c", false);
  auto w = new_wellbeing_mutation("HAPI_PutWellbeingHabitLog", kGeneration, m);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->payload_json, R"({"a":-9223372036854775808,"b":"x\"y","c":false})");
  EXPECT_TRUE(kd_sockets::is_canonical_uuid(w->operation_uuid));
  // In canonical form index 14 follows 8 digits, a dash, 4 digits and a dash, and holds the
  // version digit; 4 marks a random UUID.
  EXPECT_EQ(w->operation_uuid[14], '4');
}

TEST_F(WellbeingGate, OneAccountSendsAtLeastHalfASecondApart) {
  auto session = fresh_account("spacing");
  // Three sends on three threads lead to this handler, so the shared list is filled under a lock.
  std::mutex mutex;
  std::vector<GateClock::Instant> arrivals;
  service.script(kOp, [&](const FakeEnvelope&) {
    std::lock_guard lock(mutex);
    arrivals.push_back(clock->now());
    return HttpReply::json(wellbeing_success(kOp).to_json());
  });
  // The futures are declared after the list and the mutex. If an assertion returns early, their
  // destructors wait for the threads before those locals are destroyed.
  auto a = std::async(std::launch::async, [&] { return send(session, read_request()); });
  auto b = std::async(std::launch::async, [&] { return send(session, read_request()); });
  auto c = send(session, read_request());
  ASSERT_TRUE(c);
  ASSERT_TRUE(a.get());
  ASSERT_TRUE(b.get());
  ASSERT_EQ(arrivals.size(), 3u);
  EXPECT_GE(arrivals[1] - arrivals[0], kSendSpacing);
  EXPECT_GE(arrivals[2] - arrivals[1], kSendSpacing);
}

TEST_F(WellbeingGate, TwoAccountsDoNotWaitForEachOther) {
  // The permit stays in this variable to the end of the test, so account-a's lock is taken while
  // account-b's is requested.
  auto held = qim::vantrel_app::native::block_on(gate_registry("account-a")->lock->lock());
  ASSERT_TRUE(held.held());
  std::promise<void> entered;
  gate_registry("account-b")->lock->acquire([&](kd_sockets::FifoPermit) { entered.set_value(); });
  // The bounded wait turns a lock shared between accounts into a failed expectation instead of a
  // hang.
  EXPECT_EQ(entered.get_future().wait_for(seconds(5)), std::future_status::ready);
  EXPECT_NE(gate_registry("account-a"), gate_registry("account-b"));
  EXPECT_EQ(gate_registry("account-a"), gate_registry("account-a"));
}

TEST_F(WellbeingGate, RateLimitBlocksLocallyUntilTheBackOffEnds) {
  auto session = fresh_account("ratelimit");
  // With a Retry-After of five seconds, the send at 4 seconds must be answered locally and the one
  // at 4 + 2 = 6 seconds must reach the service.
  HttpReply limited = HttpReply::json(FakeEnvelope::failure(kOp, "210138").to_json(), 429);
  limited.headers.push_back({"Retry-After", "+5"});
  service.queue_http(kOp, limited);
  service.script(kOp, [&](const FakeEnvelope&) { return HttpReply::json(wellbeing_success(kOp).to_json()); });

  auto first = send(session, read_request());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->code, "210138");
  EXPECT_FALSE(first->outcome);
  const auto sent = service.requests(kOp).size();

  clock->advance(seconds(4));
  auto blocked = send(session, read_request());
  ASSERT_TRUE(blocked);
  EXPECT_EQ(blocked->code, "210138");
  EXPECT_EQ(service.requests(kOp).size(), sent);
  // The local answer carries the rate-limit code but is not a new limit. Counting it would
  // lengthen the next wait each time a blocked caller asked again.
  EXPECT_EQ(gate_registry(session.user_uuid)->state.consecutive_rate_limits, 1u);

  clock->advance(seconds(2));
  auto after = send(session, read_request());
  ASSERT_TRUE(after);
  EXPECT_TRUE(after->success);
  EXPECT_EQ(service.requests(kOp).size(), sent + 1);
  // A success clears the count, so the limit that follows starts again at 30 seconds rather than
  // 60.
  EXPECT_EQ(gate_registry(session.user_uuid)->state.consecutive_rate_limits, 0u);

  // A "Fail" with the rate-limit code and a normal status backs off too.
  service.queue_reply(kOp, FakeEnvelope::failure(kOp, "210138"));
  clock->advance(seconds(1));
  ASSERT_TRUE(send(session, read_request()));
  // 29 of the 30 seconds have passed, so this send is still answered locally and the service has
  // seen two requests more than the baseline, not three.
  clock->advance(seconds(29));
  EXPECT_EQ(send(session, read_request())->code, "210138");
  EXPECT_EQ(service.requests(kOp).size(), sent + 2);
}

TEST_F(WellbeingGate, BodyLimitIsExactlyOneMebibyte) {
  auto session = fresh_account("bodysize");
  service.script(kOp, [&](const FakeEnvelope&) { return HttpReply::json(wellbeing_success(kOp).to_json()); });
  auto sized = [&](std::size_t fill) {
    WellbeingRequest r = read_request();
    r.payload_json = "{\"x\":\"" + std::string(fill, 'a') + "\"}";
    return r;
  };
  // The encoded size with an empty filler gives the fixed overhead. Each added letter takes one
  // byte, so limit minus overhead is the filler that lands exactly on the limit; the assertion
  // below confirms it.
  const std::size_t base = kd_sockets::robj_encode(*wellbeing_request_to_robj(session, sized(0)))->size();
  const std::size_t fill = kMaxWellbeingBody - base;
  ASSERT_EQ(kd_sockets::robj_encode(*wellbeing_request_to_robj(session, sized(fill)))->size(), kMaxWellbeingBody);
  EXPECT_TRUE(send(session, sized(fill)));
  EXPECT_EQ(service.requests(kOp).size(), 1u);
  clock->advance(seconds(1));
  auto over = send(session, sized(fill + 1));
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error(), GateError::TooLarge);
  // The count is unchanged because the size is checked before anything is sent.
  EXPECT_EQ(service.requests(kOp).size(), 1u);
}

TEST_F(WellbeingGate, UnusableRequestsAndRepliesAreRefused) {
  auto session = fresh_account("invalid");
  // A case either spoils the request or supplies a spoiled reply. Without a reply the request must
  // be stopped before it reaches the service.
  struct Case {
    const char* name;
    std::function<void(WellbeingRequest&)> request;
    std::optional<FakeEnvelope> reply;
    GateError want;
  };
  // Starting from a good reply and changing one field ties the refusal to that field.
  auto reply_with = [](std::function<void(FakeEnvelope&)> change) {
    FakeEnvelope e = wellbeing_success(kOp);
    change(e);
    return e;
  };
  // A fault in the envelope's own fields, such as the operation name, status or code, gives
  // Invalid. A damaged header inside the content gives Malformed.
  const Case cases[] = {
      {"array payload", [](WellbeingRequest& r) { r.payload_json = "[]"; }, std::nullopt, GateError::Unsendable},
      {"no wellbeing word", [](WellbeingRequest& r) { r.api = "HAPI_GetCalendars"; }, std::nullopt,
       GateError::Unsendable},
      {"101 batch items", [](WellbeingRequest& r) { r.batch.assign(101, {"u", "{}"}); }, std::nullopt,
       GateError::Unsendable},
      {"wrong req", {}, reply_with([](FakeEnvelope& e) { e.req = "HAPI_SyncMyWellbeing"; }), GateError::Invalid},
      {"unknown status", {}, reply_with([](FakeEnvelope& e) { e.p1 = "Done"; }), GateError::Invalid},
      {"five-digit code", {}, reply_with([](FakeEnvelope& e) { e.p2 = "21013"; }), GateError::Invalid},
      {"letter in code", {}, reply_with([](FakeEnvelope& e) { e.p2 = "21013a"; }), GateError::Invalid},
      {"bad header", {}, reply_with([](FakeEnvelope& e) { e.p3[0] = "2"; }), GateError::Malformed},
  };
  std::size_t expected_sent = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WellbeingRequest r = read_request();
    // Reply cases leave this function empty, and calling an empty std::function throws.
    if (c.request) c.request(r);
    if (c.reply) {
      service.queue_reply(kOp, *c.reply);
      ++expected_sent;
    }
    clock->advance(seconds(1));
    auto got = send(session, r);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), c.want);
    // Requests are counted over all operations, so one sent under the changed name would be
    // noticed too.
    EXPECT_EQ(service.requests().size(), expected_sent);
  }
  // A "Fail" with an empty p3 is an answer without content; with rows it is decoded.
  service.queue_reply(kOp, FakeEnvelope::failure(kOp, "219905"));
  clock->advance(seconds(1));
  auto plain = send(session, read_request());
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->code, "219905");
  EXPECT_FALSE(plain->outcome);
  EXPECT_FALSE(plain->success);
}

TEST_F(WellbeingGate, ServiceSignOutEndsOnlyTheCallersSession) {
  auto session = fresh_account("signout");
  // The service ended the caller's own session.
  service.queue_reply(kOp, FakeEnvelope::failure(kOp, "200003"), 401);
  auto ended = send(session, read_request());
  ASSERT_FALSE(ended);
  EXPECT_EQ(ended.error(), GateError::SignedOut);
  EXPECT_FALSE(signed_in());

  // A newer sign-in made while the request was under way survives.
  auto older = fresh_account("signout2");
  // The handler raises the sign-in generation while the request is in flight, so the refusal
  // belongs to the older sign-in and must not end the current one. The guard is released when the
  // handler returns.
  service.script(kOp, [&](const FakeEnvelope&) {
    auto guard = kd_core::client_state_lock();
    guard->sign_in_generation += 1;
    return HttpReply::json(FakeEnvelope::failure(kOp, "200003").to_json(), 401);
  });
  clock->advance(seconds(1));
  auto late = send(older, read_request());
  ASSERT_FALSE(late);
  EXPECT_TRUE(signed_in());
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing::testing
