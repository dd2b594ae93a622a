#include "vantrel_app/runtime/framework_error_logger.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "base/log.h"
#include "vantrel_app/runtime/startup_log.h"

namespace qim::vantrel_app::runtime {
namespace {

struct ErrorSlot {
  std::mutex mutex;
  std::optional<std::string> first;
  // Whether `first` ended the event loop; any other error kept is only why
  // a window that never showed did not start.
  bool first_ends_loop = false;
};

ErrorSlot& error_slot() {
  // Never destroyed: background threads may still log while the process exits.
  static ErrorSlot* slot = new ErrorSlot;
  return *slot;
}

std::atomic<bool> g_first_frame_presented{false};

void keep_if_first(std::string text, bool ends_loop) {
  ErrorSlot& slot = error_slot();
  std::lock_guard lock(slot.mutex);
  if (slot.first) return;
  slot.first = std::move(text);
  slot.first_ends_loop = ends_loop;
}

}  // namespace

void framework_error_log(std::string_view target, std::string_view message) {
  std::string text(target);
  text.append(": ");
  text.append(message);
  startup_log_append("Framework error: " + text);
  if (!g_first_frame_presented.load(std::memory_order_acquire)) keep_if_first(std::move(text), false);
}

void install_framework_error_logger() {
  log::set_max_level(log::Level::Error);
  log::set_sink([](const log::Record& record) {
    if (record.level == log::Level::Error) {
      framework_error_log(record.target, record.message);
      return;
    }
    // Only reached when a switch raised the level (request tracing): noted,
    // never a failure of the run.
    std::string text(log::level_name(record.level));
    text.append(" ");
    text.append(record.target);
    text.append(": ");
    text.append(record.message);
    startup_log_append(text);
  });
}

void framework_note_first_frame_presented() {
  g_first_frame_presented.store(true, std::memory_order_release);
  // The window is up: what went wrong before its first frame (a failure told
  // in the page, a service not reached yet) was recovered from, and a normal
  // close must not say the program could not start. The box would also keep
  // the ended program alive, and with it what it holds, until someone
  // dismissed it.
  ErrorSlot& slot = error_slot();
  std::lock_guard lock(slot.mutex);
  if (slot.first && !slot.first_ends_loop) slot.first.reset();
}

void framework_note_loop_ending_error(std::string_view text) {
  // Its record was kept as it was logged; the run fails with the first
  // error whichever it is, as the loop ends.
  keep_if_first(std::string(text), true);
  ErrorSlot& slot = error_slot();
  std::lock_guard lock(slot.mutex);
  slot.first_ends_loop = true;
}

void log_loop_ending_error(std::string_view target, std::string_view message) {
  log::error(target, message);
  std::string text(target);
  text.append(": ");
  text.append(message);
  framework_note_loop_ending_error(text);
}

std::optional<std::string> take_first_framework_error() {
  ErrorSlot& slot = error_slot();
  std::lock_guard lock(slot.mutex);
  slot.first_ends_loop = false;
  return std::exchange(slot.first, std::nullopt);
}

void reset_framework_error_state_for_tests() {
  (void)take_first_framework_error();
  g_first_frame_presented.store(false);
  // The logger a process starts with: a run's errors-only logger would
  // silence the warnings and notes later cases of the program read.
  log::set_sink({});
  log::set_max_level(log::Level::Info);
}

}  // namespace qim::vantrel_app::runtime
