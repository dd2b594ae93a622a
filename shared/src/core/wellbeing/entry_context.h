#pragma once
// Everything the check-in dialog needs before the user answers a habit for
// one day: the habit, the policy in force that day, the quota period that
// holds the day, and the log records already kept for the day and for the
// period. Read from the service and checked against the request and against
// each other; nothing is changed anywhere.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/kdSockets/client_task/task_slot.h"
#include "core/wellbeing/habit.h"
#include "core/wellbeing/paged_listing.h"
#include "core/wellbeing/policy.h"
#include "core/wellbeing/protocol.h"
#include "vantrel_app/native/future.h"

namespace qim_app_shared::core::wellbeing {

/// For a date at most this many days before the service's UTC date, the
/// policies sent with the habit are recent enough.
inline constexpr int kRecentPolicyDays = 2;

struct QuotaPeriod {
  std::string from_date;  // first day
  std::string to_date;    // first day after
  Policy policy;          // in force on from_date
  bool operator==(const QuotaPeriod&) const = default;
};

struct EntryContext {
  std::string owner;
  Habit habit;
  std::string revision;
  std::int64_t version = 0;
  Policy policy;
  std::string date;
  std::optional<QuotaPeriod> period;      // only under a quota schedule
  std::map<std::string, Record> records;  // the day's log records and the period entry, by uuid
  bool operator==(const EntryContext&) const = default;
};

/// The check-in dialog's task state. Its error texts: "219900" (the request
/// does not fit the data), "219902", "219908", "219910", "connection" and
/// the service's six-digit codes.
using CheckinTaskState = client_task::TaskSlot<EntryContext>;

struct EntryContextRequest {
  std::string owner;  // the signed-in owner's uuid
  ContextReadScope scope;
  std::string habit_uuid;
  std::string date;  // "%Y-%m-%d"
};

qim::vantrel_app::native::Future<client_task::TaskResult<EntryContext>> load_entry_context(
    EntryContextRequest request);

/// The task body: stores the outcome in `state` when `task_generation` is
/// still its generation; wakes the UI either way.
qim::vantrel_app::native::Future<void> load_entry_context_task(std::shared_ptr<CheckinTaskState> state,
                                                               std::uint64_t task_generation,
                                                               EntryContextRequest request);

}  // namespace qim_app_shared::core::wellbeing
