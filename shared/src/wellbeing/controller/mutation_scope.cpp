/*
 * Ties each wellbeing write to the account, model generation and sign-in it was begun for. A
 * caller first takes a scope while writing is possible, then enqueues a request with it, and later
 * asks for the operation's progress with the same scope. Each step compares the scope with the
 * controller state again under the cell's lock, because the lock is released between steps and the
 * user or model may have changed. The outbox work itself runs in a spawned task.
 */
#include "wellbeing/controller/mutation_scope.h"

#include <algorithm>
#include <mutex>

#include "core/kdSockets/runtime_services.h"
#include "wellbeing/controller/request_envelope.h"
#include "vantrel_app/native/future.h"
#include "core/wellbeing/unusable_reply_code.h"

namespace qim_app_shared::pages::wellbeing_controller {

using core::wellbeing::kUnusableReplyCode;

namespace wb = core::wellbeing;
namespace kc = core::kd_core;

namespace {

// Reads the state without locking, so the caller must hold the cell's mutex.
bool state_matches(const wb::WellbeingControllerState& s, const MutationScope& scope) {
  return s.account == scope.owner_uuid && s.model.generation == scope.generation &&
         s.sign_in_generation == scope.sign_in_generation;
}

// An empty user id is refused first, so a signed-out session cannot match a scope whose owner is
// empty too.
bool session_matches(const kc::SessionSnapshot& session, const MutationScope& scope) {
  return !session.user_uuid.empty() && session.user_uuid == scope.owner_uuid &&
         session.sign_in_generation == scope.sign_in_generation && !session.primary_login_identifier.empty() &&
         !session.session_token.empty();
}

}  // namespace

// Only the head of the pending queue decides, and its operation id is reported with the block. An
// absent or empty journal blocks nothing. The caller must hold the cell's mutex.
std::optional<wb::WriteBlock> outbox_write_block(const wb::WellbeingControllerState& s) {
  if (!s.outbox_journal || s.outbox_journal->pending.empty()) return std::nullopt;
  const auto& head = s.outbox_journal->pending.front();
  // Tested before the review state, so a head that is in review under another generation reports
  // this code and not its own response code.
  if (s.outbox_journal->generation != s.model.generation) {
    return wb::WriteBlock{"219903", s.outbox_journal->pending.front().request.operation_uuid};
  }
  if (head.state == wb::PendingState::Review) {
    return wb::WriteBlock{head.response_code.empty() ? kUnusableReplyCode : head.response_code, head.request.operation_uuid};
  }
  return std::nullopt;
}

std::optional<MutationScope> mutation_scope_if_writable(wb::WellbeingControllerCell& cell) {
  std::lock_guard lock(cell.mutex);
  const auto& s = cell.state;
  if (s.model.generation.empty() || !s.outbox_writable) return std::nullopt;
  // An empty journal stamped with an older generation holds nothing back:
  // the outbox stamps it anew with the next write.
  if (s.outbox_journal && s.outbox_journal->generation != s.model.generation && !s.outbox_journal->pending.empty()) {
    return std::nullopt;
  }
  // An outbox error stops writing only if it is of a blocking sort; a head in review stops it even
  // without an error.
  if ((s.outbox_error && wb::outbox_error_blocks_writes(*s.outbox_error)) || outbox_write_block(s)) return std::nullopt;
  return MutationScope{s.account, s.model.generation, s.sign_in_generation};
}

// The answer holds only for the moment of the call, as the lock is released on return.
bool mutation_scope_matches(wb::WellbeingControllerCell& cell, const MutationScope& scope) {
  std::lock_guard lock(cell.mutex);
  return state_matches(cell.state, scope);
}

tl::expected<void, wb::WriteFailure> enqueue_wellbeing_mutation(const wb::WellbeingPageHandles& handles,
                                                                const MutationScope& scope,
                                                                wb::WellbeingRequest request) {
  // Taken before the lock, so the session is not queried while the cell is held. The same snapshot
  // serves the checks and the outbox task.
  const kc::SessionSnapshot session = kc::current_session_snapshot();
  {
    std::lock_guard lock(handles.state->mutex);
    const auto& s = handles.state->state;
    if (!state_matches(s, scope) || !session_matches(session, scope) || request.generation != scope.generation) {
      return tl::unexpected(wb::write_failure(wb::WriteFailureCause::Session));
    }
    // Checked again although the scope was given out as writable, since the head may have gone
    // into review in between.
    if (auto block = outbox_write_block(s)) return tl::unexpected(wb::write_held(block->code));
  }
  if (auto checked = check_request_envelope(request, session); !checked) {
    return tl::unexpected(envelope_write_failure(checked.error()));
  }
  return start_outbox_task(handles, session, scope.generation, wb::Enqueue{std::move(request)});
}

tl::expected<void, wb::WriteFailure> start_outbox_task(const wb::WellbeingPageHandles& handles,
                                                       kc::SessionSnapshot session, std::string generation,
                                                       wb::OutboxCommand command) {
  // Comes before any change, so a refused command leaves the old error and the running read as
  // they were.
  if (handles.outbox->busy()) return tl::unexpected(wb::write_failure(wb::WriteFailureCause::Busy));
  // Only a new write clears the last error; otherwise mutation_status would report the old failure
  // for it. Other commands keep the error.
  if (std::holds_alternative<wb::Enqueue>(command)) {
    std::lock_guard lock(handles.state->mutex);
    handles.state->state.outbox_error.reset();
  }
  // The read that runs now would answer for a model the write is about to
  // change; it is dropped and sent again after the outbox.
  handles.request->reset();
  {
    std::lock_guard lock(handles.state->mutex);
    auto& s = handles.state->state;
    // With no read in flight, a load already waiting in retry_load is kept.
    if (s.in_flight_load) {
      s.retry_load = std::move(s.in_flight_load);
      s.in_flight_load.reset();
    }
  }
  // If the slot does not start, the interrupted load is already in retry_load and is not lost.
  auto slot_generation = handles.outbox->start("");
  if (!slot_generation) return tl::unexpected(wb::write_failure(wb::WriteFailureCause::Storage));
  // The task owns its session, generation and command, so it does not depend on the caller's
  // variables; the lambda is mutable so that they can be moved on into the run.
  core::kd_sockets::spawn_task([session = std::move(session), generation = std::move(generation),
                                command = std::move(command), slot = handles.outbox, g = *slot_generation]() mutable {
    qim::vantrel_app::native::block_on(
        wb::run_wellbeing_outbox(std::move(session), std::move(generation), std::move(command), slot, g));
  });
  core::kd_sockets::wake_ui();
  return {};
}

tl::expected<MutationProgress, wb::WriteFailure> mutation_status(wb::WellbeingControllerCell& cell,
                                                                 const MutationScope& scope,
                                                                 const std::string& operation_uuid) {
  std::lock_guard lock(cell.mutex);
  const auto& s = cell.state;
  if (!state_matches(s, scope)) return tl::unexpected(wb::write_failure(wb::WriteFailureCause::Session));
  // Finished operations are looked up before the error, so a write already recorded stays Recorded
  // even if a later one failed. The error is not matched to an operation: an unfinished one gets
  // whatever error is stored.
  if (std::find(s.finished_operations.begin(), s.finished_operations.end(), operation_uuid) !=
      s.finished_operations.end()) {
    return MutationProgress::Recorded;
  }
  if (!s.outbox_error) return MutationProgress::NotYet;
  return tl::unexpected(wb::write_outbox_failure(*s.outbox_error));
}

tl::expected<std::pair<kc::SessionSnapshot, std::string>, wb::WriteFailure> mutations_session_snapshot(
    const wb::WellbeingPageHandles& handles, const MutationScope& scope) {
  kc::SessionSnapshot session = kc::current_session_snapshot();
  std::lock_guard lock(handles.state->mutex);
  const auto& s = handles.state->state;
  if (!state_matches(s, scope) || !session_matches(session, scope)) {
    return tl::unexpected(wb::write_failure(wb::WriteFailureCause::Session));
  }
  // The journal's receipt wins when it has one; with no journal or an empty receipt there, the
  // model's is used. Session and receipt are returned together only after both matched the scope.
  std::string receipt = s.outbox_journal && !s.outbox_journal->last_write_receipt.empty()
                            ? s.outbox_journal->last_write_receipt
                            : s.model.receipt;
  return std::pair{std::move(session), std::move(receipt)};
}

}  // namespace qim_app_shared::pages::wellbeing_controller
