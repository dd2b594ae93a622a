/*
 * Runs the desktop application between a fixed start-up sequence and a single exit path. The
 * start-up log opens before the hooks are installed, because the fatal hook writes to it. Uncaught
 * exceptions are turned into text by the terminate handler and passed to the fatal path, while
 * errors that the run returns or the framework recorded become the exit status. The hooks and the
 * terminate handler are process-wide state, which the test reset puts back.
 */
#include "vantrel_app/runtime/program_entry.h"

#include <pthread.h>

#include <cstdio>
#include <exception>
#include <string>
#include <utility>

#include "base/fatal.h"
#include "base/heap_policy.h"
#include "platform/launcher_startup.h"
#include "vantrel_app/runtime/framework_error_logger.h"
#include "vantrel_app/runtime/startup_log.h"

namespace qim::vantrel_app::runtime {
namespace {

std::string current_thread_name() {
  char name[32] = {};
  if (::pthread_getname_np(::pthread_self(), name, sizeof name) != 0) return "unknown";
  return name;
}

void report_fatal(std::string_view message) {
  startup_log_append(startup_fatal_entry(current_thread_name(), message));
  show_startup_error_box("tavik.cal stopped unexpectedly.");
}

// A run that cannot go on (the display went away) ends as any failed run
// does, only at once: the loop it would return through is gone.
void report_run_failure(std::string_view message) {
  report_startup_failure("QIM runtime failed: " + std::string(message));
}

void on_terminate() {
  std::string message = "terminate called";
  // The pointer is null when terminate was called with no exception being handled; otherwise
  // rethrowing is the way to learn its type and text.
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      message = std::string("uncaught exception: ") + e.what();
    } catch (...) {
      message = "uncaught exception of unknown type";
    }
  }
  fatal(message);
}

// The handler the process had before the entry put its own in place.
std::terminate_handler g_terminate_before = nullptr;

}  // namespace

std::string startup_fatal_entry(std::string_view thread_name, std::string_view message) {
  // Thread "main" with message "boom" ends in "thread main:" and then "boom" on its own line; an
  // empty message leaves out both colon and line break.
  std::string entry = "PANIC: the process stopped: panicked at thread ";
  entry.append(thread_name);
  if (!message.empty()) {
    entry.append(":\n");
    entry.append(message);
  }
  return entry;
}

void install_startup_fatal_hook() {
  set_fatal_hook(report_fatal);
  set_run_failure_hook(report_run_failure);
  const std::terminate_handler before = std::set_terminate(on_terminate);
  // A second install gets on_terminate itself back, and storing that would lose the real earlier
  // handler.
  if (before != on_terminate) g_terminate_before = before;
}

void reset_program_entry_state_for_tests() {
  reset_framework_error_state_for_tests();
  set_fatal_hook({});
  set_run_failure_hook({});
  // The exchange empties the saved handler, so a repeated reset leaves the terminate handler
  // alone.
  if (g_terminate_before) std::set_terminate(std::exchange(g_terminate_before, nullptr));
}

int program_entry(const RunDesktopApp& run_desktop_app) {
  base::keep_released_heap();
  startup_log_begin();
  install_startup_fatal_hook();
  install_framework_error_logger();
  apply_force_gl(stderr);
  platform::launcher_take_startup_id();
  startup_log_append("Entering QIM desktop runtime");
  const WindowFrameMode mode = window_frame_mode_from_env(stderr);

  const Result<void> outcome = run_desktop_app(mode);

  std::string failure;
  if (!outcome) {
    failure = "Desktop startup failed: " + outcome.error().message;
    if (!outcome.error().cause.empty()) failure += ": " + outcome.error().cause;
  } else if (std::optional<std::string> first = take_first_framework_error()) {
    failure = "QIM runtime failed: " + *first;
  }
  if (failure.empty()) {
    startup_log_append("Desktop runtime exited normally");
    return 0;
  }
  report_startup_failure(failure);
  return 1;
}

}  // namespace qim::vantrel_app::runtime
