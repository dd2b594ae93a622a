// Every wellbeing write the outbox sends (habits, check-ins, reflections,
// affirmations, timers), answered by the loopback service as a captive
// portal, a broken proxy or a faulty service answers, or with numbers no
// field holds: the flush fails as one that got no answer, the write stays
// waiting in the journal exactly as it was, and nothing of the reply is kept.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/wellbeing/journal.h"
#include "core/wellbeing/outbox.h"
#include "core/wellbeing/tests/gate_fixture.h"
#include "testing/fake_calendar/fake_wellbeing.h"

namespace qim_app_shared::core::wellbeing::testing {
namespace {

using tavik::testing::FakeEnvelope;
using tavik::testing::HttpReply;
namespace native = qim::vantrel_app::native;

// Both tests below loop over this list, so an operation added here is tried with the sane answer
// and with the whole set of hostile ones.
const std::vector<std::string>& wellbeing_writes() {
  static const std::vector<std::string> writes = {
      "HAPI_CreateWellbeingHabit",    "HAPI_PatchWellbeingHabit",     "HAPI_DeleteWellbeingHabit",
      "HAPI_PutWellbeingHabitLog",    "HAPI_DeleteWellbeingHabitLog", "HAPI_PutMyThreeGoodThings",
      "HAPI_DeleteMyThreeGoodThings", "HAPI_SetMyAffirmationAutomation", "HAPI_StartWellbeingTimer",
      "HAPI_UpdateWellbeingTimer",    "HAPI_FinishWellbeingTimer",
  };
  return writes;
}

// The number fields of an answer to a write, as texts.
struct Numbers {
  // Held as texts because the cases put in values that no integer type could carry, such as 1e400.
  // The defaults are the sane set that the control test sends and expects to be acknowledged.
  std::string server_now = "1709251200000";
  std::string record_version = "1";
  std::string outcome_number = "0";
};

// A success of `op` that acknowledges the write `operation_uuid` and returns
// the record it left, with `n` in its number fields.
FakeEnvelope answer(const std::string& op, const std::string& operation_uuid, const Numbers& n) {
  // The record row is a habit whatever the operation, and the outcome row names the write it
  // acknowledges. A case that changes one number therefore leaves a reply that is otherwise the
  // accepted one.
  FakeEnvelope e = FakeEnvelope::success(
      op, {"1", kGeneration, "", "", "", "0", "current", n.server_now, "{}"},
      {{"habit", "33333333-3333-4333-8333-333333333333", n.record_version, std::string(64, 'a'), "0", "", "",
        "{}"}},
      {{}, {}, {{operation_uuid, "applied", "000000", "[]", "[]", n.outcome_number}}, {}, {}});
  e.p2 = "000000";
  return e;
}

// Complete HTML that is not JSON. It is sent once with 200 and once with 500, so a good status
// must not make it pass as an answer.
constexpr const char* kPortalPage =
    "<!DOCTYPE html><html><head><title>Sign in to the network</title></head>"
    "<body><form action=\"/login\"><input name=\"user\"></form></body></html>";
// Longer than the 19 digits of INT64_MAX, so a 64-bit field cannot hold it.
constexpr const char* kAbsurd = "99999999999999999999999";

struct Hostile {
  const char* name;
  // A function rather than a fixed reply, because the operation uuid exists only once the write
  // has been made, and the reply has to repeat it for the damage to be its only fault.
  std::function<HttpReply(const std::string& op, const std::string& operation_uuid)> reply;
};

HttpReply with_numbers(const std::string& op, const std::string& uuid, const Numbers& n) {
  return HttpReply::json(answer(op, uuid, n).to_json());
}

const std::vector<Hostile>& hostile_replies() {
  static const std::vector<Hostile> replies = {
      {"an HTML page with 200",
       [](const std::string&, const std::string&) { return HttpReply{200, kPortalPage, "text/html; charset=utf-8"}; }},
      {"a truncated JSON body",
       [](const std::string& op, const std::string& uuid) {
         // Half the text lacks the closing brace of the object, so what is left cannot parse.
         const std::string json = answer(op, uuid, {}).to_json();
         return HttpReply::json(json.substr(0, json.size() / 2));
       }},
      {"500 with an HTML body", [](const std::string&, const std::string&) { return HttpReply{500, kPortalPage, "text/html"}; }},
      {"a 50 MB body",
       [](const std::string& op, const std::string& uuid) {
         // Drops the last brace, adds one more string member and closes the object again. The body
         // stays well-formed JSON that acknowledges the write, so its size, a little over
         // 52,428,800 bytes, is all that is wrong with it.
         const std::string json = answer(op, uuid, {}).to_json();
         std::string body = json.substr(0, json.size() - 1) + ",\"pad\":\"";
         body.append(50u << 20, 'x');
         body += "\"}";
         return HttpReply::json(std::move(body));
       }},
      {"1e400 beside the envelope",
       [](const std::string& op, const std::string& uuid) {
         // 1e400 is correct JSON grammar but exceeds the largest double, about 1.8e308. The
         // envelope's own fields keep their sane values, so one number out of range in an added
         // member is enough to spoil the reply.
         const std::string json = answer(op, uuid, {}).to_json();
         return HttpReply::json(json.substr(0, json.size() - 1) + ",\"p7\":1e400}");
       }},
      {"an absurd server time",
       [](const std::string& op, const std::string& uuid) { return with_numbers(op, uuid, {.server_now = kAbsurd}); }},
      {"an absurd record version",
       [](const std::string& op, const std::string& uuid) { return with_numbers(op, uuid, {.record_version = kAbsurd}); }},
      {"a record version of 1e400",
       [](const std::string& op, const std::string& uuid) { return with_numbers(op, uuid, {.record_version = "1e400"}); }},
      {"a negative record version",
       [](const std::string& op, const std::string& uuid) { return with_numbers(op, uuid, {.record_version = "-1"}); }},
      {"an absurd outcome number",
       [](const std::string& op, const std::string& uuid) { return with_numbers(op, uuid, {.outcome_number = kAbsurd}); }},
  };
  return replies;
}

class WellbeingHostileWriteReplies : public GateFixture {
 protected:
  void SetUp() override {
    GateFixture::SetUp();
    // Held in an optional so that it can be built here, once the base fixture has been set up,
    // with the service it is attached to.
    fake.emplace(service, kGeneration);
  }

  // A fresh owner for each case: the journal and the gate are per account.
  void use_account(int n) {
    // 36 characters and the closing null. The number is padded to twelve digits, so n = 7 gives an
    // owner ending in 000000000007.
    char owner[37];
    std::snprintf(owner, sizeof owner, "44444444-0000-4000-8000-%012d", n);
    session = fresh_account(owner);
  }

  OutboxOutcome run(OutboxCommand command) {
    // The command runs to its end before this returns, so a later read of the storage sees what it
    // left behind. The clock moves by hand, so the second costs no real time.
    clock->advance(std::chrono::seconds(1));
    return native::block_on(perform_outbox_command(session, kGeneration, std::move(command)));
  }

  // The raw stored bytes, not a decoded journal, so that even a change of formatting shows. A
  // failed read and a missing journal both give nullopt, which is why the hostile test first
  // asserts that there is a value: two empty results would compare equal.
  std::optional<std::string> stored_journal() {
    auto bytes = storage->read(mutation_journal_key(session.user_uuid));
    return bytes && *bytes ? **bytes : std::optional<std::string>{};
  }

  std::optional<tavik::testing::FakeWellbeing> fake;
  kd_core::SessionSnapshot session;
};

// The payload is the same for each operation, since the tests vary the reply and not the request.
// The operation uuid comes with the new mutation, and replies must be built from that same object.
WellbeingRequest write_of(const std::string& op) {
  JsonMap payload;
  json_map_insert_str(payload, "habit_uuid", "33333333-3333-4333-8333-333333333333");
  return *new_wellbeing_mutation(op, kGeneration, payload);
}

// The control for the test below: it shows that the envelope from answer() is accepted for each
// listed write. Without it, the hostile cases could fail for a fault in the envelope itself and
// still look right.
TEST_F(WellbeingHostileWriteReplies, TheSameAnswerWithSaneNumbersAcknowledgesEachWrite) {
  int n = 0;
  for (const std::string& op : wellbeing_writes()) {
    SCOPED_TRACE(op);
    use_account(++n);
    const WellbeingRequest write = write_of(op);
    ASSERT_TRUE(run(Enqueue{write}));
    // The reply has to be queued before the flush, which sends the write and takes it.
    service.queue_http(op, with_numbers(op, write.operation_uuid, {}));
    auto flushed = run(Flush{});
    ASSERT_TRUE(flushed) << outbox_error_code({flushed.error(), {}});
    ASSERT_TRUE(flushed->journal);
    EXPECT_TRUE(flushed->journal->pending.empty());
  }
}

// Runs the full product of writes and replies, 11 by 10, which makes 110 accounts. Since each pair
// has its own owner, a journal left waiting by one pair cannot be flushed by the next.
TEST_F(WellbeingHostileWriteReplies, EachWriteAnsweredBadlyStaysWaitingUntouchedAndNothingIsApplied) {
  int n = 0;
  for (const std::string& op : wellbeing_writes()) {
    for (const Hostile& hostile : hostile_replies()) {
      SCOPED_TRACE(op + ": " + hostile.name);
      use_account(++n);
      const WellbeingRequest write = write_of(op);
      ASSERT_TRUE(run(Enqueue{write}));
      // Taken after the enqueue, so the later comparison covers the flush alone.
      const auto before = stored_journal();
      ASSERT_TRUE(before);
      // The service outlives the single case and its list of requests grows, so the test counts
      // from here. One more than this proves that the write was sent and that the flush did not
      // repeat it by itself.
      const auto sent = service.requests(op).size();
      service.queue_http(op, hostile.reply(op, write.operation_uuid));
      auto flushed = run(Flush{});
      // A reply wrongly taken is reported and the loop goes on to the next pair. An ASSERT would
      // end the whole test and hide the remaining pairs.
      if (flushed) {
        ADD_FAILURE() << "taken as an answer";
        continue;
      }
      EXPECT_EQ(flushed.error(), OutboxFailure::Connection);
      EXPECT_EQ(service.requests(op).size(), sent + 1);
      // Waiting as it was: sent again on the next flush, under its own id.
      EXPECT_EQ(stored_journal(), before);
      // Loads through the outbox as well, so that the journal is checked as callers receive it and
      // not only as bytes.
      auto journal = run(Load{});
      ASSERT_TRUE(journal && journal->journal);
      ASSERT_EQ(journal->journal->pending.size(), 1u);
      EXPECT_EQ(journal->journal->pending[0].request.operation_uuid, write.operation_uuid);
      EXPECT_EQ(journal->journal->pending[0].state, PendingState::Ready);
      EXPECT_TRUE(journal->journal->last_write_receipt.empty());
      EXPECT_TRUE(fake->applied().empty());
    }
  }
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing::testing
