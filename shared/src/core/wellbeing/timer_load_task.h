#pragma once
// Loads a duration habit with its open timers for the timer dialog: one
// habit read through the account's gate, every timer checked against the
// habit, the service's clock and its own invariants, so the dialog can
// trust what it shows and sends.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/kdSockets/client_task/task_slot.h"
#include "core/kdCore/signed_in_session.h"
#include "core/wellbeing/loaded_habit.h"
#include "core/wellbeing/timer.h"
#include "vantrel_app/native/future.h"

namespace qim_app_shared::core::wellbeing {

/// A countdown runs for at most seven days.
inline constexpr std::int64_t kMaxCountdownMs = 7LL * 24 * 60 * 60 * 1000;
inline constexpr std::size_t kMaxTimerSegments = 256;

struct LoadedTimer {
  Timer timer;
  std::string revision;
  std::int64_t version = 0;
  bool operator==(const LoadedTimer&) const = default;
};

struct LoadedTimers {
  LoadedHabit habit;
  std::vector<LoadedTimer> timers;  // ascending started_at_ms, then uuid
  bool operator==(const LoadedTimers&) const = default;
};

/// Its error texts: "connection", the service's six-digit code, "219910",
/// "219902".
using TimerSlot = client_task::TaskSlot<LoadedTimers>;

/// The habit and its timers from a habit read under `generation`; "219910"
/// when any timer breaks a rule (no partial list), or the habit's errors.
tl::expected<LoadedTimers, std::string> decode_timers_response(std::string_view generation,
                                                               std::string_view habit_uuid,
                                                               const WellbeingResponse& response);

/// The outcome of one read; never retried.
qim::vantrel_app::native::Future<client_task::TaskResult<LoadedTimers>> load_timers(kd_core::SessionSnapshot session,
                                                                                    std::string generation,
                                                                                    std::string write_receipt,
                                                                                    std::string habit_uuid);

/// The task body: stores the outcome in `slot` when `slot_generation` is
/// still the slot's; wakes the UI either way.
qim::vantrel_app::native::Future<void> load_timers_task(std::shared_ptr<TimerSlot> slot,
                                                        std::uint64_t slot_generation,
                                                        kd_core::SessionSnapshot session, std::string generation,
                                                        std::string write_receipt, std::string habit_uuid);

}  // namespace qim_app_shared::core::wellbeing
