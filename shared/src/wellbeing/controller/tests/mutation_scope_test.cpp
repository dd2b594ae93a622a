/*
 * Checks the path of a write up to the point where it is queued: the size and shape of its
 * envelope, the reference shown when it is refused, and the scope that ties it to one owner, data
 * generation and sign-in. The envelope cases pad a request to an exact encoded size, to test both
 * sides of the limit. The scope cases sign in to the shared client state and set the controller's
 * state to match. Queued tasks are counted but not run here, so an accepted write keeps the outbox
 * busy until the test ends.
 */
#include <gtest/gtest.h>

#include "core/kdCore/session_commit.h"
#include "core/kdSockets/robj.h"
#include "core/wellbeing/client.h"
#include "wellbeing/controller/mutation_scope.h"
#include "wellbeing/controller/request_envelope.h"
#include "wellbeing/controller/tests/controller_fixture.h"
#include "wellbeing/controller/tests/manual_executor.h"
#include "wellbeing/controller/wellbeing_page_controller.h"

namespace qim_app_shared::pages::wellbeing_controller {
namespace {

namespace wb = core::wellbeing;
namespace kc = core::kd_core;

// The user and sign-in generation have to agree with the account and generation set in the
// fixture's SetUp; otherwise the scope checks would refuse the writes that ought to pass.
kc::SessionSnapshot snapshot() {
  kc::SessionSnapshot s;
  s.primary_login_identifier = "owner@example.org";
  s.session_token = "token";
  s.user_uuid = "owner-1";
  s.sign_in_generation = 7;
  return s;
}

// The padding is plain letters that JSON does not escape, so one more character makes the payload
// one byte longer.
wb::WellbeingRequest write_with_padding(std::size_t padding, std::string receipt = "") {
  wb::WellbeingRequest r;
  r.api = "HAPI_PutWellbeingHabitLog";
  r.generation = "gen-1";
  r.operation_uuid = "op-1";
  r.write_receipt = std::move(receipt);
  r.payload_json = R"({"p":")" + std::string(padding, 'x') + R"("})";
  return r;
}

// Measures with the same session that the check is given below, since the session is an input to
// the envelope and could change its size.
std::size_t envelope_size(const wb::WellbeingRequest& r) {
  return core::kd_sockets::robj_encode(*wb::wellbeing_request_to_robj(snapshot(), r))->size();
}

// The padding that makes the written envelope exactly `size` bytes long.
wb::WellbeingRequest write_of_size(std::size_t size, std::string receipt = "") {
  // The receipt is part of the base, so `size` covers it too. `size` must not be below the base,
  // as the unsigned subtraction would wrap to a huge padding.
  const std::size_t base = envelope_size(write_with_padding(0, receipt));
  return write_with_padding(size - base, std::move(receipt));
}

// One mebibyte is 1,048,576 bytes. A request without a receipt must leave 16,384 of them free,
// which gives 1,048,576 - 16,384 = 1,032,192; one that already carries a receipt of 16,384 bytes
// may use the whole mebibyte.
TEST(WellbeingRequestEnvelope, LeavesRoomForTheReceiptWithinOneMebibyte) {
  struct Case {
    const char* name;
    wb::WellbeingRequest request;
    std::optional<EnvelopeError> want;
  };
  wb::WellbeingRequest batch100 = write_with_padding(1);
  for (int i = 0; i < 100; ++i) batch100.batch.emplace_back("item-" + std::to_string(i), "{}");
  // Copied from the accepted batch, so the one extra item is the sole reason for the refusal.
  wb::WellbeingRequest batch101 = batch100;
  batch101.batch.emplace_back("item-100", "{}");
  wb::WellbeingRequest not_wellbeing = write_with_padding(1);
  not_wellbeing.api = "HAPI_CreateCalendar";
  wb::WellbeingRequest not_object = write_with_padding(1);
  not_object.payload_json = "[]";
  const Case cases[] = {
      {"1032192 bytes", write_of_size(1'032'192), std::nullopt},
      {"1032193 bytes", write_of_size(1'032'193), EnvelopeError::TooLarge},
      {"a full receipt needs no room", write_of_size(1'048'576, std::string(16384, 'r')), std::nullopt},
      {"one byte over with a full receipt", write_of_size(1'048'577, std::string(16384, 'r')),
       EnvelopeError::TooLarge},
      {"100 batch items", batch100, std::nullopt},
      {"101 batch items", batch101, EnvelopeError::Invalid},
      {"not a wellbeing operation", not_wellbeing, EnvelopeError::Invalid},
      {"payload not an object", not_object, EnvelopeError::Invalid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto checked = check_request_envelope(c.request, snapshot());
    // An accepted request becomes an empty optional, which lets one table hold both the passes and
    // the expected errors.
    EXPECT_EQ(checked ? std::nullopt : std::optional<EnvelopeError>(checked.error()), c.want);
  }
  EXPECT_EQ(envelope_write_failure(EnvelopeError::TooLarge).cause, wb::WriteFailureCause::TooLarge);
  EXPECT_EQ(envelope_write_failure(EnvelopeError::Invalid).cause, wb::WriteFailureCause::Unbuildable);
}

class WellbeingMutationScope : public testing::ControllerFixture {
 protected:
  // Account and sign-in generation are set by hand, so the state matches the session without
  // running a page frame first.
  void SetUp() override {
    ControllerFixture::SetUp();
    executor.attach();
    sign_in(snapshot());
    hold_data();
    state().account = "owner-1";
    state().sign_in_generation = 7;
  }
  // The session and the runtime services live outside the fixture; left in place, they would carry
  // over into the next test.
  void TearDown() override {
    executor.clear();
    sign_out();
    core::kd_sockets::attach_runtime_services(nullptr);
  }
  static void sign_in(const kc::SessionSnapshot& s) {
    auto guard = kc::client_state_lock();
    guard->primary_login_identifier = s.primary_login_identifier;
    guard->session_token = s.session_token;
    guard->user_uuid = s.user_uuid;
    guard->sign_in_generation = s.sign_in_generation;
  }
  static void sign_out() {
    auto guard = kc::client_state_lock();
    kc::client_sign_out_local(guard.session());
  }
  // Dereferences without a check, so call it while writing is possible, as it is after
  // hold_data().
  MutationScope scope() { return *mutation_scope_if_writable(*handles.state); }

  testing::ManualExecutor executor;
};

// The reference after "Could not save…" is how a report tells the causes
// apart; an outbox error keeps the outbox's own reference.
TEST(WellbeingWriteFailure, EachCauseKeepsTheReferenceTheDialogShows) {
  struct Case {
    wb::WriteFailure failure;
    std::string reference;
  };
  // A failure that carries a code shows that code, while one without a code, such as the full
  // queue, shows a fixed word.
  const Case cases[] = {
      {wb::write_failure(wb::WriteFailureCause::Session), "session"},
      {wb::write_failure(wb::WriteFailureCause::Busy), "busy"},
      {wb::write_failure(wb::WriteFailureCause::Storage), "storage"},
      {envelope_write_failure(EnvelopeError::TooLarge), "too_large"},
      {envelope_write_failure(EnvelopeError::Invalid), "219910"},
      {wb::write_held("219004"), "219004"},
      {wb::write_outbox_failure(wb::outbox_refusal("219903")), "219903"},
      {wb::write_outbox_failure(wb::OutboxError{wb::OutboxFailure::QueueFull, {}}), "queue_full"},
      {wb::write_outbox_failure(wb::outbox_refusal("210138")), "210138"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reference);
    EXPECT_EQ(wb::write_failure_code(c.failure), c.reference);
  }
}

TEST_F(WellbeingMutationScope, AQueuedWriteStartsTheOutboxAndIsRecordedOnceSeenInTheJournal) {
  const auto s = scope();
  EXPECT_EQ(s, (MutationScope{"owner-1", "gen-1", 7}));
  state().outbox_error = wb::outbox_refusal("219004");  // a collected failure of an earlier write
  // Stands for a read that was out when the write came; queueing the write must move it to
  // `retry_load`, or the read would be lost.
  state().in_flight_load = wb::load::Sync{"c7"};
  ASSERT_TRUE(enqueue_wellbeing_mutation(handles, s, write_with_padding(4)));
  EXPECT_TRUE(handles.outbox->in_flight());
  EXPECT_EQ(executor.queued(), 1u);
  EXPECT_FALSE(state().outbox_error);
  EXPECT_EQ(state().retry_load, (std::optional<wb::WellbeingLoad>{wb::load::Sync{"c7"}}))
      << "the abandoned read goes out again after the outbox";
  EXPECT_EQ(mutation_status(*handles.state, s, "op-1"), MutationProgress::NotYet);

  // A second write while the outbox runs is refused and changes nothing.
  state().outbox_error = wb::outbox_refusal("x");
  // The first write's task still waits in the executor, so the slot is taken. The error set just
  // before must stay, because a refused write may not clear it as an accepted one does.
  EXPECT_EQ(enqueue_wellbeing_mutation(handles, s, write_with_padding(4)), tl::unexpected(wb::write_failure(wb::WriteFailureCause::Busy)));
  EXPECT_EQ(state().outbox_error, wb::outbox_refusal("x"));
  state().outbox_error.reset();

  // Puts the operation straight into the remembered list, which is enough for the status to change
  // without any outbox run.
  state().finished_operations.push_back("op-1");
  EXPECT_EQ(mutation_status(*handles.state, s, "op-1"), MutationProgress::Recorded);
}

TEST_F(WellbeingMutationScope, WritesOutsideTheirScopeAreRefusedAsSession) {
  const auto s = scope();
  struct Case {
    const char* name;
    MutationScope scope;
    std::string request_generation;
  };
  // Each case breaks one match. The second gives the request the same generation as its scope, so
  // the refusal has to come from comparing the scope with the state; the last has a valid scope
  // and a request that disagrees with it.
  const Case cases[] = {
      {"another owner", {"owner-2", "gen-1", 7}, "gen-1"},
      {"another data generation", {"owner-1", "gen-2", 7}, "gen-2"},
      {"another sign-in", {"owner-1", "gen-1", 8}, "gen-1"},
      {"a request of another generation", s, "gen-0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = write_with_padding(4);
    request.generation = c.request_generation;
    EXPECT_EQ(enqueue_wellbeing_mutation(handles, c.scope, request), tl::unexpected(wb::write_failure(wb::WriteFailureCause::Session)));
    // The refusal must come before the slot is taken, or a rejected write would block later ones.
    EXPECT_FALSE(handles.outbox->in_flight());
  }
  // With a valid scope the size check still applies, here one byte over the limit for a request
  // without a receipt.
  auto too_big = write_of_size(1'032'193);
  EXPECT_EQ(enqueue_wellbeing_mutation(handles, s, too_big), tl::unexpected(wb::write_failure(wb::WriteFailureCause::TooLarge)));
}

TEST_F(WellbeingMutationScope, AfterSignOutEveryStatusIsSession) {
  const auto s = scope();
  state().finished_operations.push_back("op-1");
  ASSERT_EQ(mutation_status(*handles.state, s, "op-1"), MutationProgress::Recorded);
  auto read = mutations_session_snapshot(handles, s);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->second, state().model.receipt);
  sign_out();
  run_wellbeing_page(handles);
  // Losing the session outranks what is remembered: the recorded operation and the unknown one get
  // the same answer.
  EXPECT_EQ(mutation_status(*handles.state, s, "op-1"), tl::unexpected(wb::write_failure(wb::WriteFailureCause::Session)));
  EXPECT_EQ(mutation_status(*handles.state, s, "op-never"), tl::unexpected(wb::write_failure(wb::WriteFailureCause::Session)));
  EXPECT_FALSE(mutation_scope_matches(*handles.state, s));
  EXPECT_EQ(mutations_session_snapshot(handles, s).error().cause, wb::WriteFailureCause::Session);
  EXPECT_EQ(executor.queued(), 0u) << "a run without a session starts nothing";
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing_controller
