// User-settings replies: the settings snapshot and the calendar values read
// from it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/kdSockets/robj.h"
#include "core/usersettings/client/user_settings_client.h"

namespace us = qim_app_shared::core::usersettings::client;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto reply = qim_app_shared::core::kd_sockets::robj_decode(
      std::string_view(reinterpret_cast<const char*>(data), size));
  if (!reply) return 0;
  auto snapshot = us::user_settings_parse_snapshot(std::move(*reply), "owner-uuid");
  if (snapshot) (void)us::user_settings_calendar_values(*snapshot);
  return 0;
}
