#include "vantrel_app/runtime/worker_thread.h"

#include <pthread.h>

#include <exception>
#include <string>
#include <system_error>
#include <utility>

#include "base/fatal.h"

namespace qim::vantrel_app::runtime {

std::thread spawn_worker_thread(const char* thread_name, std::string_view label, std::string_view spawn_label,
                                std::function<void()> body) {
  std::thread thread;
  try {
    thread = std::thread([label = std::string(label), body = std::move(body)] {
      try {
        body();
      } catch (const std::exception& e) {
        fatal(label + " failed: " + e.what());
      }
    });
  } catch (const std::system_error& e) {
    fatal("failed to spawn qim " + std::string(spawn_label) + " thread: " + e.what());
  }
  ::pthread_setname_np(thread.native_handle(), thread_name);
  return thread;
}

}  // namespace qim::vantrel_app::runtime
