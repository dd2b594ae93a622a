#include "base/sd_bus_api.h"

#include <time.h>

#include <algorithm>
#include <memory>

#include "base/shared_library.h"

namespace qim::base::sd_bus {
namespace {

std::unique_ptr<const SdBus> open_sd_bus(std::string& error) {
  auto library = SharedLibrary::open("libsystemd.so.0", error);
  if (!library) return nullptr;
  auto api = std::make_unique<SdBus>();
  const bool bound =
      library->bind(api->open_user, "sd_bus_open_user", error) && library->bind(api->bus_new, "sd_bus_new", error) &&
      library->bind(api->set_address, "sd_bus_set_address", error) &&
      library->bind(api->set_bus_client, "sd_bus_set_bus_client", error) &&
      library->bind(api->start, "sd_bus_start", error) && library->bind(api->flush, "sd_bus_flush", error) &&
      library->bind(api->flush_close_unref, "sd_bus_flush_close_unref", error) &&
      library->bind(api->get_unique_name, "sd_bus_get_unique_name", error) &&
      library->bind(api->call_method, "sd_bus_call_method", error) &&
      library->bind(api->add_filter, "sd_bus_add_filter", error) &&
      library->bind(api->match_signal, "sd_bus_match_signal", error) &&
      library->bind(api->process, "sd_bus_process", error) && library->bind(api->get_fd, "sd_bus_get_fd", error) &&
      library->bind(api->get_events, "sd_bus_get_events", error) &&
      library->bind(api->get_timeout, "sd_bus_get_timeout", error) && library->bind(api->send, "sd_bus_send", error) &&
      library->bind(api->message_new_method_return, "sd_bus_message_new_method_return", error) &&
      library->bind(api->message_new_method_errorf, "sd_bus_message_new_method_errorf", error) &&
      library->bind(api->message_new_signal, "sd_bus_message_new_signal", error) &&
      library->bind(api->message_get_type, "sd_bus_message_get_type", error) &&
      library->bind(api->message_get_path, "sd_bus_message_get_path", error) &&
      library->bind(api->message_get_interface, "sd_bus_message_get_interface", error) &&
      library->bind(api->message_get_member, "sd_bus_message_get_member", error) &&
      library->bind(api->message_read, "sd_bus_message_read", error) &&
      library->bind(api->message_skip, "sd_bus_message_skip", error) &&
      library->bind(api->message_enter_container, "sd_bus_message_enter_container", error) &&
      library->bind(api->message_exit_container, "sd_bus_message_exit_container", error) &&
      library->bind(api->message_append, "sd_bus_message_append", error) &&
      library->bind(api->message_open_container, "sd_bus_message_open_container", error) &&
      library->bind(api->message_close_container, "sd_bus_message_close_container", error) &&
      library->bind(api->message_unref, "sd_bus_message_unref", error) &&
      library->bind(api->error_free, "sd_bus_error_free", error);
  if (!bound) return nullptr;
  return api;  // the library stays loaded: its functions are in use
}

}  // namespace

const SdBus* sd_bus_api(std::string& error) { return opened_or_null(open_once<SdBus>(open_sd_bus), &error); }

int poll_timeout_ms(std::uint64_t deadline_us) {
  if (deadline_us == UINT64_MAX) return -1;
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  const std::uint64_t now_us = std::uint64_t(now.tv_sec) * 1'000'000 + std::uint64_t(now.tv_nsec) / 1000;
  if (deadline_us <= now_us) return 0;
  return int(std::min<std::uint64_t>((deadline_us - now_us + 999) / 1000, 60'000));
}

}  // namespace qim::base::sd_bus
