#pragma once
// The outbox runner: one command on one owner's journal per run, under the
// owner's outbox lock. Appending never sends; a flush sends only the head,
// so the service sees the writes in the order they were made.

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "core/kdSockets/client_task/task_slot.h"
#include "core/kdCore/signed_in_session.h"
#include "core/wellbeing/client.h"
#include "core/wellbeing/journal.h"
#include "core/wellbeing/outbox_failure.h"
#include "vantrel_app/native/future.h"

namespace qim_app_shared::core::wellbeing {

struct Load {};
struct Enqueue {
  WellbeingRequest request;
};
/// Sends the head entry when it is ready and applies the reply.
struct Flush {};
/// Removes a held entry: one in `review`, or any entry of a journal that
/// belongs to another generation than the caller's.
struct Discard {
  std::string operation_uuid;
};
using OutboxCommand = std::variant<Load, Enqueue, Flush, Discard>;

struct OutboxSuccess {
  std::optional<MutationJournal> journal;
  std::optional<GateReply> reply;
  std::optional<std::string> acknowledged_habit_log;
};
/// Success, or the outbox's own cause (never Refused: a refusal of the
/// service comes as the reply of a success).
using OutboxOutcome = client_task::TaskResult<OutboxSuccess, OutboxFailure>;
using OutboxSlot = client_task::TaskSlot<OutboxSuccess, OutboxFailure>;

/// Where a journal that could not be read is kept for inspection.
std::string corrupt_journal_key(std::string_view owner_uuid);

/// Performs one command for the snapshot's user.
qim::vantrel_app::native::Future<OutboxOutcome> perform_outbox_command(kd_core::SessionSnapshot session,
                                                                      std::string generation, OutboxCommand command);

/// The task body: performs the command and leaves the outcome in `slot`
/// when `slot_generation` is still the slot's.
qim::vantrel_app::native::Future<void> run_wellbeing_outbox(kd_core::SessionSnapshot session, std::string generation,
                                                            OutboxCommand command, std::shared_ptr<OutboxSlot> slot,
                                                            std::uint64_t slot_generation);

}  // namespace qim_app_shared::core::wellbeing
