// Stored calendar-change journals as they come back from sealed storage:
// read (a list of records, or one record as older versions stored it),
// checked as changes the journal could send, and written again.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/horlane/mutation_journal.h"

namespace horlane = qim_app_shared::core::horlane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto queue = horlane::read_horlane_mutation_queue(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!queue) return 0;
  for (const auto& record : *queue) (void)horlane::check_horlane_mutation_identity(record);
  (void)horlane::read_horlane_mutation_queue(horlane::write_horlane_mutation_queue(*queue));
  return 0;
}
