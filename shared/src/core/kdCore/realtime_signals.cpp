/*
 * Keeps three process-wide atomics: a counter that is only incremented and two flags. Taking a
 * flag is a single exchange, so a raise is not lost between read and clear, and repeated raises
 * before a take count once.
 */
#include "core/kdCore/realtime_signals.h"

#include <atomic>

namespace qim_app_shared::core::kd_core {
namespace {

std::atomic<std::uint64_t> g_epoch{0};
std::atomic<bool> g_wellbeing_resync{false};
std::atomic<bool> g_profile_task{false};

}  // namespace

void raise_realtime_epoch() { g_epoch.fetch_add(1); }
std::uint64_t realtime_epoch() { return g_epoch.load(); }

void raise_wellbeing_resync_flag() { g_wellbeing_resync.store(true); }
bool take_wellbeing_resync_flag() { return g_wellbeing_resync.exchange(false); }

void raise_profile_task_flag() { g_profile_task.store(true); }
bool take_profile_task_flag() { return g_profile_task.exchange(false); }

}  // namespace qim_app_shared::core::kd_core
