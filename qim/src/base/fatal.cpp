#include "base/fatal.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace qim {
namespace {

// Long enough for a report to reach the log and the user to read the box;
// short enough that a report stuck on a lock held elsewhere cannot keep a
// broken process alive.
constexpr auto kWaitForFirstReport = std::chrono::seconds(30);

std::mutex g_hook_mutex;
std::shared_ptr<const FatalHook> g_fatal_hook;
std::shared_ptr<const FatalHook> g_failure_hook;

std::atomic<bool> g_claimed{false};
std::atomic<std::thread::id> g_reporter{};
std::mutex g_done_mutex;
std::condition_variable g_done_signal;
bool g_done = false;

void install(std::shared_ptr<const FatalHook>& slot, FatalHook hook) {
  auto next = hook ? std::make_shared<const FatalHook>(std::move(hook)) : nullptr;
  std::lock_guard lock(g_hook_mutex);
  slot = std::move(next);
}

[[noreturn]] void exit_failed() {
  std::fflush(nullptr);
  std::_Exit(1);
}

// Reports through the hook in `slot` when this is the first abrupt end of the
// process, then ends it with `end`.
[[noreturn]] void report_then_end(const std::shared_ptr<const FatalHook>& slot, std::string_view message,
                                  void (*end)()) {
  const std::thread::id self = std::this_thread::get_id();
  // The report itself failed: nothing more can be reported.
  if (g_reporter.load() == self) std::abort();
  if (!g_claimed.exchange(true)) {
    g_reporter.store(self);
    std::shared_ptr<const FatalHook> hook;
    {
      std::lock_guard lock(g_hook_mutex);
      hook = slot;
    }
    if (hook) {
      (*hook)(message);
    } else {
      std::fprintf(stderr, "fatal: %.*s\n", static_cast<int>(message.size()), message.data());
    }
    {
      std::lock_guard lock(g_done_mutex);
      g_done = true;
    }
    g_done_signal.notify_all();
    end();
  }
  // Another thread is reporting: ending now would cut its report short.
  std::unique_lock lock(g_done_mutex);
  g_done_signal.wait_for(lock, kWaitForFirstReport, [] { return g_done; });
  lock.unlock();
  end();
  std::abort();  // unreachable; keeps [[noreturn]] honest for the compiler
}

}  // namespace

void set_fatal_hook(FatalHook hook) { install(g_fatal_hook, std::move(hook)); }

void set_run_failure_hook(FatalHook hook) { install(g_failure_hook, std::move(hook)); }

void fatal(std::string_view message) {
  report_then_end(g_fatal_hook, message, [] { std::abort(); });
}

void fail_run(std::string_view message) {
  report_then_end(g_failure_hook, message, [] { exit_failed(); });
}

}  // namespace qim
