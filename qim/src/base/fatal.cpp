#include "base/fatal.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace qim {
namespace {

std::mutex g_hook_mutex;
std::shared_ptr<const FatalHook> g_hook;
std::atomic<bool> g_reporting{false};

}  // namespace

void set_fatal_hook(FatalHook hook) {
  auto next = hook ? std::make_shared<const FatalHook>(std::move(hook)) : nullptr;
  std::lock_guard lock(g_hook_mutex);
  g_hook = std::move(next);
}

void fatal(std::string_view message) {
  // A second fatal error while the first is being reported (the hook failing,
  // or another thread) must not recurse into the hook.
  if (!g_reporting.exchange(true)) {
    std::shared_ptr<const FatalHook> hook;
    {
      std::lock_guard lock(g_hook_mutex);
      hook = g_hook;
    }
    if (hook) {
      (*hook)(message);
    } else {
      std::fprintf(stderr, "fatal: %.*s\n", static_cast<int>(message.size()), message.data());
    }
  }
  std::abort();
}

}  // namespace qim
