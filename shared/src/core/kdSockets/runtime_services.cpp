#include "core/kdSockets/runtime_services.h"

#include <mutex>

#include "core/kdSockets/client_runtime.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

std::mutex g_mutex;
std::shared_ptr<const RuntimeServices> g_services;
std::function<void()> g_frame_hook;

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
  auto services = runtime_services();
  if (services && services->spawn) {
    services->spawn(std::move(task));
    return;
  }
  // Without the runtime's workers the task still runs, on the client runtime.
  client_runtime().spawn(std::move(task));
}

}  // namespace qim_app_shared::core::kd_sockets
