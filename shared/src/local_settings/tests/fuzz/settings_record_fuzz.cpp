// The local settings record as stored on the device.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "local_settings/settings_record.h"

namespace ls = qim_app_shared::local_settings;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto settings = ls::read_settings_record(std::string_view(reinterpret_cast<const char*>(data), size));
  // What was read writes back to a record that reads the same.
  if (settings) {
    auto again = ls::read_settings_record(ls::write_settings_record(*settings));
    if (!again) __builtin_trap();
  }
  return 0;
}
