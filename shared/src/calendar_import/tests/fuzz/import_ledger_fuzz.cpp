// The import ledger as it comes back from storage after an interrupted
// import: what was read writes back to a ledger that reads the same, and
// the unfinished import is taken from it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "calendar_import/import_ledger.h"

namespace ci = qim_app_shared::calendar_import;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto ledger = ci::read_ledger_json(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!ledger) return 0;
  auto again = ci::read_ledger_json(ci::write_ledger_json(*ledger));
  if (!again || !(*again == *ledger)) __builtin_trap();
  (void)ci::ledger_replaceable(*ledger);
  (void)ci::take_unfinished_import(std::optional<ci::ImportLedger>(*ledger));
  return 0;
}
