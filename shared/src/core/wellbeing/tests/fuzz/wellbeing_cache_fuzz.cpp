// The wellbeing cache file's JSON, as read back at start-up. What was read
// must write back to a file that reads again: otherwise a cache the reader
// took would be lost at the next save.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/kdSockets/json_reader.h"
#include "core/wellbeing/wellbeing_cache.h"

namespace ks = qim_app_shared::core::kd_sockets;
namespace wb = qim_app_shared::core::wellbeing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ks::JsonReader reader(std::string_view(reinterpret_cast<const char*>(data), size));
  auto cache = wb::decode_wellbeing_cache(reader);
  if (!cache) return 0;
  const std::string written = wb::wellbeing_cache_to_json(*cache);
  ks::JsonReader again(written);
  if (!wb::decode_wellbeing_cache(again)) __builtin_trap();
  return 0;
}
