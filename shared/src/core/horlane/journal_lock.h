#pragma once
// The journal's process-wide lock: one permit, held from before a journaled
// change is loaded until its exchange has finished. A task waiting for it is
// suspended, not blocked: its continuation is queued and started as a new
// runtime task when the holder lets go, so waiting saves never occupy the
// worker threads that loads need. Loads and other calls never take it.

#include <functional>
#include <optional>

#include "core/kdSockets/fifo_lock.h"
#include "vantrel_app/native/future.h"

namespace qim_app_shared::core::horlane {

/// Proof of holding the journal lock; released when destroyed or on `release`.
using JournalPermit = kd_sockets::FifoPermit;

/// Runs `then` with the permit: at once on this thread when the lock is free,
/// otherwise later, first come first served, as a runtime task.
void acquire_horlane_journal(std::function<void(JournalPermit)> then);
/// The permit when the lock is free now; nothing otherwise (never waits).
std::optional<JournalPermit> try_acquire_horlane_journal();
/// Completes with the permit once the lock is free.
qim::vantrel_app::native::Future<JournalPermit> horlane_journal_lock();
/// Blocks this thread until the permit is free: only for callers that are
/// themselves synchronous (the plain `horlane_call`).
JournalPermit wait_for_horlane_journal();

}  // namespace qim_app_shared::core::horlane
