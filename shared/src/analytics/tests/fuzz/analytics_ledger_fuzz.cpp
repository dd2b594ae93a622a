// The analytics ledger as read back from its file: what was read writes
// back to a ledger that reads the same.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analytics/desktop_ledger.h"

namespace an = qim_app_shared::analytics;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto ledger = an::read_ledger_record(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!ledger) return 0;
  auto again = an::read_ledger_record(an::write_ledger_record(*ledger));
  if (!again || !(*again == *ledger)) __builtin_trap();
  return 0;
}
