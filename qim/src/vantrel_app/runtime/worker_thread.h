#pragma once
// The runtime's long-lived helper threads (frame clock, icon prewarm) start the
// same way: once, under a thread name, and a failure either to spawn or inside
// the loop ends the process instead of silently stopping the work.

#include <functional>
#include <string_view>
#include <thread>

namespace qim::vantrel_app::runtime {

/// Spawns `body` on a thread called `thread_name`. An exception escaping
/// `body` is fatal ("<label> failed: ..."); so is failing to spawn
/// ("failed to spawn qim <spawn_label> thread: ...").
std::thread spawn_worker_thread(const char* thread_name, std::string_view label, std::string_view spawn_label,
                                std::function<void()> body);

}  // namespace qim::vantrel_app::runtime
