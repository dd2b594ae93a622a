// Stored calendar-change records as they come back from sealed storage:
// read, checked as a change the journal could send, and written again.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/horlane/mutation_journal.h"

namespace horlane = qim_app_shared::core::horlane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto record = horlane::read_horlane_mutation_record(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!record) return 0;
  (void)horlane::check_horlane_mutation_identity(*record);
  (void)horlane::read_horlane_mutation_record(horlane::write_horlane_mutation_record(*record));
  return 0;
}
