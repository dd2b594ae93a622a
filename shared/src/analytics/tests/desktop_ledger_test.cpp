/*
 * Checks the ledger from two sides: its JSON form, written and read back, and the rules by which
 * ledger_append_event fills it. The append tests pass in each event's time, counted in
 * microseconds from one fixed moment, so session and engagement results do not depend on the real
 * clock. Each case starts from its own ledger, and appends build on the state earlier ones left.
 */
#include <gtest/gtest.h>

#include "analytics/desktop_ledger.h"
#include "analytics/ledger_append.h"

namespace qim_app_shared::analytics {
namespace {

constexpr std::uint64_t kSecond = 1'000'000;
constexpr std::uint64_t kNow = 1'750'000'000 * kSecond;

TEST(DesktopLedger, StoredFormIsCompactJsonInFieldOrder) {
  DesktopLedger ledger;
  ledger.client_id = "c";
  ledger.pending.push_back({"i", "screen_opened", "month", "", 5, 6, 7, "a"});
  ledger.sent_keys = {"k1", "k\"2"};
  ledger.account_uuid = "a";
  // The largest 64-bit value must survive digit for digit; going through a double would round it.
  ledger.session_id = 18446744073709551615u;
  ledger.last_event_micros = 9;
  const std::string want =
      R"({"client_id":"c","pending":[{"id":"i","name":"screen_opened","screen":"month","key":"",)"
      R"("timestamp_micros":5,"session_id":6,"engagement_time_msec":7,"account_uuid":"a"}],)"
      R"("sent_keys":["k1","k\"2"],"account_uuid":"a","session_id":18446744073709551615,)"
      R"("last_event_micros":9})";
  EXPECT_EQ(write_ledger_record(ledger), want);
  EXPECT_EQ(read_ledger_record(want).value(), ledger);
}

// Key order is free, unknown keys are skipped, and an event may omit its key, numbers and account.
// A missing client_id, pending or sent_keys, a repeated client_id, an event without a screen, a
// negative or fractional number, or text after the closing brace fails the whole read.
TEST(DesktopLedger, ReadingRules) {
  auto lenient = read_ledger_record(
      R"({"sent_keys":[],"extra":{"x":[1]},"pending":[{"screen":"","name":"n","id":"i"}],"client_id":"c"})");
  ASSERT_TRUE(lenient) << lenient.error().cause;
  EXPECT_EQ(lenient->pending.at(0).key, "");
  EXPECT_EQ(lenient->pending.at(0).session_id, 0u);
  EXPECT_EQ(lenient->account_uuid, "");
  for (const char* broken : {
           R"({"client_id":"c","pending":[]})",
           R"({"client_id":"c","sent_keys":[]})",
           R"({"pending":[],"sent_keys":[]})",
           R"({"client_id":"c","client_id":"d","pending":[],"sent_keys":[]})",
           R"({"client_id":"c","pending":[{"id":"i","name":"n"}],"sent_keys":[]})",
           R"({"client_id":"c","pending":[],"sent_keys":[],"session_id":-1})",
           R"({"client_id":"c","pending":[],"sent_keys":[],"session_id":1.5})",
           R"({"client_id":"c","pending":[],"sent_keys":[]} x)",
       }) {
    SCOPED_TRACE(broken);
    EXPECT_FALSE(read_ledger_record(broken));
  }
}

TEST(LedgerAppend, SessionsAndEngagementFollowTheGaps) {
  struct Case {
    std::uint64_t gap_micros;
    std::uint64_t engagement;
    bool same_session;
  };
  // Engagement is the gap in milliseconds held between 1 and 10,000: 400 microseconds would round
  // down to 0 and gives 1, 600 s is cut to 10,000. A gap of exactly kSessionGapMicros stays in the
  // session; 31 minutes opens a new one, whose first event counts 1.
  const Case cases[] = {
      {10 * kSecond, 10'000, true}, {5 * kSecond, 5'000, true},      {400, 1, true},
      {0, 1, true},                 {600 * kSecond, 10'000, true},   {kSessionGapMicros, 10'000, true},
      {31 * 60 * kSecond, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gap_micros);
    DesktopLedger ledger;
    ledger_append_event(ledger, "screen_opened", "a", "", "", kNow);
    ledger_append_event(ledger, "screen_opened", "b", "", "", kNow + c.gap_micros);
    ASSERT_EQ(ledger.pending.size(), 2u);
    const auto& second = ledger.pending[1];
    EXPECT_EQ(second.engagement_time_msec, c.engagement);
    EXPECT_EQ(second.session_id == ledger.pending[0].session_id, c.same_session);
    EXPECT_EQ(ledger.pending[0].session_id, kNow / kSecond);
    EXPECT_EQ(ledger.last_event_micros, kNow + c.gap_micros);
    EXPECT_NE(second.id, ledger.pending[0].id);
    EXPECT_EQ(second.id.size(), 36u);
    // The version digit of a UUID follows 8 + 1 + 4 + 1 characters, hence index 14.
    EXPECT_EQ(second.id[14], '4');
  }
}

TEST(LedgerAppend, ANewSessionNeverReusesAnOlderId) {
  DesktopLedger ledger;
  ledger.session_id = kNow / kSecond + 500;  // recorded by a clock that ran ahead
  ledger.last_event_micros = kNow - 40 * 60 * kSecond;
  ledger_append_event(ledger, "x", "", "", "", kNow);
  // The clock alone would give an id 500 below the recorded one, so the new session takes the old
  // id plus one.
  EXPECT_EQ(ledger.session_id, kNow / kSecond + 501);
  // Adding one here would wrap to 0, so the id must stay at the maximum.
  ledger.session_id = 18446744073709551615u;
  ledger.last_event_micros = 0;
  ledger_append_event(ledger, "x", "", "", "", kNow);
  EXPECT_EQ(ledger.session_id, 18446744073709551615u);
}

TEST(LedgerAppend, OneTimeEventsAndTheQueueBound) {
  DesktopLedger ledger;
  ledger_append_event(ledger, "first_calendar_event_created", "", "a:first", "a", kNow);
  ledger_append_event(ledger, "first_calendar_event_created", "", "a:first", "a", kNow + 1);
  EXPECT_EQ(ledger.pending.size(), 1u) << "dropped while pending";
  ledger.pending.clear();
  ledger.sent_keys.push_back("a:first");
  ledger_append_event(ledger, "first_calendar_event_created", "", "a:first", "a", kNow + 2);
  EXPECT_TRUE(ledger.pending.empty()) << "dropped once sent";

  // Even positions have no key and odd ones a unique key, so nothing is dropped as a duplicate and
  // index 0 is the first candidate to evict.
  for (std::size_t i = 0; i < kMaxPending; ++i) {
    ledger_append_event(ledger, "e", "", i % 2 ? "k" + std::to_string(i) : "", "", kNow);
  }
  ASSERT_EQ(ledger.pending.size(), kMaxPending);
  auto oldest_repeatable = ledger.pending[0].id;
  ledger_append_event(ledger, "e", "", "new", "", kNow);
  ASSERT_EQ(ledger.pending.size(), kMaxPending);
  EXPECT_NE(ledger.pending[0].id, oldest_repeatable) << "the oldest key-less event made room";
  EXPECT_EQ(ledger.pending.back().key, "new");

  for (auto& e : ledger.pending) e.key = e.id;
  ledger_append_event(ledger, "e", "", "one-more", "", kNow);
  ledger_append_event(ledger, "e", "", "", "", kNow);
  // Had either append got in, the last key would be "one-more" or empty, and neither equals a
  // generated id.
  EXPECT_EQ(ledger.pending.back().key, ledger.pending.back().id) << "a full keyed queue adds nothing";
}

}  // namespace
}  // namespace qim_app_shared::analytics
