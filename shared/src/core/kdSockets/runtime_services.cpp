#include "core/kdSockets/runtime_services.h"

#include <condition_variable>
#include <mutex>

#include "core/kdSockets/client_runtime.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

std::mutex g_mutex;
std::shared_ptr<const RuntimeServices> g_services;
std::function<void()> g_frame_hook;

// Spawned tasks run on detached threads; the count lets an ending process
// (or a test tearing down its services) let them finish before static
// destructors and library clean-ups run under them. Never destroyed: a
// task may still end while statics are being destroyed.
struct InFlightTasks {
  std::mutex mutex;
  std::condition_variable idle;
  int count = 0;
};
InFlightTasks& in_flight() {
  static auto* tasks = new InFlightTasks;
  return *tasks;
}

// Held by the task's closure: the count drops when the closure is gone,
// whether the task ran or could not be started.
std::shared_ptr<void> in_flight_mark() {
  auto& t = in_flight();
  {
    std::lock_guard lock(t.mutex);
    ++t.count;
  }
  return std::shared_ptr<void>(nullptr, [](void*) {
    auto& t = in_flight();
    std::lock_guard lock(t.mutex);
    if (--t.count == 0) t.idle.notify_all();
  });
}

}  // namespace

void attach_runtime_services(std::shared_ptr<const RuntimeServices> services) {
  std::lock_guard lock(g_mutex);
  g_services = std::move(services);
}

std::shared_ptr<const RuntimeServices> runtime_services() {
  std::lock_guard lock(g_mutex);
  return g_services;
}

void set_frame_request_hook(std::function<void()> hook) {
  std::lock_guard lock(g_mutex);
  g_frame_hook = std::move(hook);
}

void runtime_request_frame() {
  std::function<void()> hook;
  {
    std::lock_guard lock(g_mutex);
    hook = g_frame_hook;
  }
  if (hook) hook();
}

void wake_ui() {
  auto services = runtime_services();
  if (services && services->wake) {
    services->wake();
  } else {
    runtime_request_frame();
  }
}

void spawn_task(std::function<void()> task) {
  task = [task = std::move(task), mark = in_flight_mark()]() mutable {
    task();
    task = nullptr;  // the task's captures go before the count drops
  };
  auto services = runtime_services();
  if (services && services->spawn) {
    services->spawn(std::move(task));
    return;
  }
  // Without the runtime's workers the task still runs, on the client runtime.
  client_runtime().spawn(std::move(task));
}

bool wait_for_spawned_tasks(std::chrono::milliseconds timeout) {
  auto& t = in_flight();
  std::unique_lock lock(t.mutex);
  return t.idle.wait_for(lock, timeout, [&t] { return t.count == 0; });
}

}  // namespace qim_app_shared::core::kd_sockets
