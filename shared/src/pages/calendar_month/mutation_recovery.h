#pragma once
// Finishing or abandoning calendar changes whose result is unknown, outside
// the save dialog: "finish" resends the stored changes in order, each with
// its stored request id (or takes its stored reply), and hands the confirmed
// records to the page; "close" marks one closed so the account's next change
// may go ahead.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/horlane/client_state.h"
#include "core/horlane/mutation_journal.h"
#include "core/kdSockets/client_task/task_slot.h"

namespace qim_app_shared::pages::calendar_month {

using core::horlane::HorlaneMutationRecord;
using core::horlane::SessionCredentials;

enum class RecoveryMode { Finish, Close };

struct RecoveryValue {
  /// The changes the run settled (sent and answered, answered before and not
  /// yet applied by the page, or closed), oldest first; empty when there was
  /// nothing to do.
  std::vector<HorlaneMutationRecord> settled;
  /// Only for the automatic run: it stopped at a change the services could
  /// not take just now (no answer, or an answer that they cannot serve yet).
  /// That change and those behind it still wait, in order, for a later run,
  /// which sends each under its stored request id.
  bool left_waiting = false;
  /// Only for the automatic run: what the user reads when it closed a change
  /// that can never apply (its event changed or went meanwhile); the others
  /// went on.
  std::optional<std::string> refused;
};

struct RecoveryRequest {
  RecoveryMode mode = RecoveryMode::Finish;
  SessionCredentials credentials;
  /// The account whose record "close" marks.
  std::string owner;
  /// The request id the user saw in the unconfirmed-change dialog.
  std::optional<std::string> expected_request_id;
};

/// The task body. It waits for the journal lock without holding a thread and
/// calls `done` with the result once it has let the lock go (at once, on this
/// thread, when the lock is free).
void recover_mutation(RecoveryRequest request,
                      std::function<void(client_task::TaskResult<RecoveryValue>)> done);

}  // namespace qim_app_shared::pages::calendar_month
