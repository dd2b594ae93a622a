#pragma once
// The month page's side of recovering a calendar change whose result never
// arrived: once per signed-in user it checks the journal automatically, and
// it applies every recovery result to the page and the store.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "calendar_time/time_types.h"
#include "pages/calendar_month/mutation_recovery.h"

namespace qim_app_shared::pages::calendar_month {

struct CalendarContext;

/// The recovery task's status, and what the user reads once it kept a save.
std::string recovery_status_text();
std::string recovery_saved_message();

/// What a recovery run hands back: the user it ran for, the dialog the user
/// started it from (none for the automatic check), the action (0 retry the
/// saved change, 1 keep the current state) and the outcome.
struct MonthRecoveryResult {
  std::string user;
  std::optional<std::uint64_t> dialog;
  std::uint8_t action = 0;
  client_task::TaskResult<RecoveryValue> outcome;
};
using MonthRecoverySlot = client_task::TaskSlot<MonthRecoveryResult>;

/// Starts a recovery for `user`: "finish" for retry, "close" for keep.
qim::Result<void> event_recovery_check_start(CalendarContext& context, const std::string& user,
                                             std::optional<std::uint64_t> dialog, std::uint8_t action,
                                             std::optional<std::string> expected_request_id = std::nullopt);

/// How the page talks to the user about a recovery.
struct RecoveryDialogs {
  /// Shows the unconfirmed-change dialog (in place of `replace` when given);
  /// false when no change is journaled.
  std::function<bool(std::optional<std::uint64_t> replace)> unconfirmed;
  std::function<void(const std::string& text)> message;
  std::function<void(std::uint64_t dialog)> close;
};

/// The poll's recovery step: takes a finished run, then starts the
/// automatic check when the signed-in user has not had one since signing in
/// or since the services last stopped answering, when a change was saved
/// since the last one, or when the changes it could not send for now are due
/// again (after 1 s, doubling per such run, at most 30 s). True when a
/// confirmed change was applied.
bool month_recovery_step(CalendarContext& context, const RecoveryDialogs& dialogs);

/// When the automatic check next tries the changes the services could not
/// take just now; none while none wait for that, while a check runs, or while
/// the services do not answer (their answer starts the check anyway). The
/// idle window sleeps until then.
std::optional<qim::calendar_time::UtcTime> month_recovery_next_try(const CalendarContext& context);

}  // namespace qim_app_shared::pages::calendar_month
