#pragma once
// The program's quit, as the background work sees it: a task that waits to
// try the services again stops waiting once the quit has begun, so that a
// quit while they are unreachable is not held up by a retry's pause.

#include <chrono>

namespace qim_app_shared::core::kd_sockets {

/// The window has closed: waits for a retry end from now on. Any thread.
void begin_program_quit();
bool program_quitting();
/// Sleeps for `pause`, or less when the quit begins meanwhile; false once
/// it has begun.
bool pause_unless_quitting(std::chrono::milliseconds pause);
/// Tests only: the quit a case began is over for the next.
void reset_program_quit_for_tests();

}  // namespace qim_app_shared::core::kd_sockets
