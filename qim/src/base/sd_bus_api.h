#pragma once
// The parts of sd-bus (libsystemd) the framework and the application use to
// talk D-Bus, as libsystemd declares them, in one table opened at run time:
// a program that never reaches a bus never maps libsystemd, and a system
// without it runs on without the features that need a bus.

#include <cstdint>
#include <string>

namespace qim::base::sd_bus {

struct sd_bus;
struct sd_bus_message;
struct sd_bus_slot;
struct sd_bus_error {
  const char* name;
  const char* message;
  int need_free;
};
using sd_bus_message_handler_t = int (*)(sd_bus_message*, void*, sd_bus_error*);

/// sd_bus_message_get_type's answers.
inline constexpr std::uint8_t kMethodCall = 1;

struct SdBus {
  int (*open_user)(sd_bus**) = nullptr;
  int (*bus_new)(sd_bus**) = nullptr;
  int (*set_address)(sd_bus*, const char*) = nullptr;
  int (*set_bus_client)(sd_bus*, int) = nullptr;
  int (*start)(sd_bus*) = nullptr;
  int (*flush)(sd_bus*) = nullptr;
  sd_bus* (*flush_close_unref)(sd_bus*) = nullptr;
  int (*get_unique_name)(sd_bus*, const char**) = nullptr;
  int (*call_method)(sd_bus*, const char*, const char*, const char*, const char*, sd_bus_error*, sd_bus_message**,
                     const char*, ...) = nullptr;
  int (*add_filter)(sd_bus*, sd_bus_slot**, sd_bus_message_handler_t, void*) = nullptr;
  int (*match_signal)(sd_bus*, sd_bus_slot**, const char*, const char*, const char*, const char*,
                      sd_bus_message_handler_t, void*) = nullptr;
  int (*process)(sd_bus*, sd_bus_message**) = nullptr;
  int (*get_fd)(sd_bus*) = nullptr;
  int (*get_events)(sd_bus*) = nullptr;
  int (*get_timeout)(sd_bus*, std::uint64_t*) = nullptr;
  int (*send)(sd_bus*, sd_bus_message*, std::uint64_t*) = nullptr;
  int (*message_new_method_return)(sd_bus_message*, sd_bus_message**) = nullptr;
  int (*message_new_method_errorf)(sd_bus_message*, sd_bus_message**, const char*, const char*, ...) = nullptr;
  int (*message_new_signal)(sd_bus*, sd_bus_message**, const char*, const char*, const char*) = nullptr;
  int (*message_get_type)(sd_bus_message*, std::uint8_t*) = nullptr;
  const char* (*message_get_path)(sd_bus_message*) = nullptr;
  const char* (*message_get_interface)(sd_bus_message*) = nullptr;
  const char* (*message_get_member)(sd_bus_message*) = nullptr;
  int (*message_read)(sd_bus_message*, const char*, ...) = nullptr;
  int (*message_skip)(sd_bus_message*, const char*) = nullptr;
  int (*message_enter_container)(sd_bus_message*, char, const char*) = nullptr;
  int (*message_exit_container)(sd_bus_message*) = nullptr;
  int (*message_append)(sd_bus_message*, const char*, ...) = nullptr;
  int (*message_open_container)(sd_bus_message*, char, const char*) = nullptr;
  int (*message_close_container)(sd_bus_message*) = nullptr;
  sd_bus_message* (*message_unref)(sd_bus_message*) = nullptr;
  void (*error_free)(sd_bus_error*) = nullptr;
};

/// The table, opened the first time it is asked for on any thread; null with
/// the reason in `error` when libsystemd or one of its functions is missing.
const SdBus* sd_bus_api(std::string& error);

/// Milliseconds until sd-bus's absolute CLOCK_MONOTONIC deadline (from
/// get_timeout), -1 for none, at most a minute.
int poll_timeout_ms(std::uint64_t deadline_us);

}  // namespace qim::base::sd_bus
