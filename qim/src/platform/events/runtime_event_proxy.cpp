#include "platform/events/runtime_event_proxy.h"

#include <mutex>

namespace qim::vantrel_app {
namespace {

struct ProxySlot {
  std::mutex mutex;
  std::optional<RuntimeEventProxy> proxy;
};

ProxySlot& proxy_slot() {
  static ProxySlot slot;
  return slot;
}

std::atomic<bool> g_wake_pending{false};
bool g_window_drag_pending = false;
bool g_first_frame_shown = false;

}  // namespace

void runtime_event_proxy_install(RuntimeEventProxy proxy) {
  ProxySlot& slot = proxy_slot();
  std::optional<RuntimeEventProxy> old;
  {
    std::lock_guard lock(slot.mutex);
    old = std::move(slot.proxy);
    slot.proxy = std::move(proxy);
    // A wake posted to an earlier loop was never taken by this one: left
    // marked, it would keep every request from reaching the new loop.
    g_wake_pending.store(false, std::memory_order_release);
  }
}

void runtime_event_proxy_clear() {
  ProxySlot& slot = proxy_slot();
  std::optional<RuntimeEventProxy> old;
  {
    std::lock_guard lock(slot.mutex);
    old = std::move(slot.proxy);
    slot.proxy.reset();
  }
}

std::optional<RuntimeEventProxy> runtime_event_proxy_clone() {
  ProxySlot& slot = proxy_slot();
  std::lock_guard lock(slot.mutex);
  return slot.proxy;
}

bool runtime_post_event(RuntimeEvent event) {
  std::optional<RuntimeEventProxy> proxy = runtime_event_proxy_clone();
  if (!proxy) return false;
  return !proxy->send(std::move(event)).has_value();
}

std::atomic<bool>& wake_pending() { return g_wake_pending; }

void runtime_request_frame() {
  std::optional<RuntimeEventProxy> proxy = runtime_event_proxy_clone();
  if (!proxy) return;
  // Only the first request since the UI thread last took a Wake posts one;
  // the frame that Wake causes covers every later request.
  if (g_wake_pending.exchange(true)) return;
  if (proxy->send(RuntimeEvent::wake()).has_value()) {
    // The loop is gone; let a later request try again.
    g_wake_pending.store(false, std::memory_order_release);
  }
}

void runtime_post_window_command(WindowCommand command) {
  std::optional<RuntimeEventProxy> proxy = runtime_event_proxy_clone();
  if (!proxy) return;
  (void)proxy->send(RuntimeEvent::window_command(command));
}

bool window_drag_pending() { return g_window_drag_pending; }
void set_window_drag_pending(bool pending) { g_window_drag_pending = pending; }

bool main_window_first_frame_shown() { return g_first_frame_shown; }
void set_main_window_first_frame_shown(bool shown) { g_first_frame_shown = shown; }

void UiWaker::wake() { runtime_request_frame(); }
void UiWaker::request_frame() { runtime_request_frame(); }

}  // namespace qim::vantrel_app
