// The Google series split's checkpoint records as they come back from
// secure storage: what was read writes back to a record that its owner reads
// the same. One read of the input and one of what was written, no more, so
// the search spends its time on new inputs.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "external_calendars/google_series/split_checkpoint.h"

namespace gs = qim_app_shared::external_calendars::google_series;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto operation = gs::read_operation(text);
  if (!operation) return 0;
  auto again = gs::read_owned_operation(operation->owner, gs::operation_text(*operation));
  if (!again || !(*again == *operation)) __builtin_trap();
  return 0;
}
