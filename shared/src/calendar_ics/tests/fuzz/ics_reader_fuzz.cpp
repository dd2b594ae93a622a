// The calendar-file reader: any bytes, read in a zone with daylight-saving
// changes, then planned and, when read, written out and read again.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "calendar_ics/ics_plan.h"
#include "calendar_ics/ics_reader.h"
#include "calendar_ics/ics_writer.h"

namespace ics = qim_app_shared::calendar_ics;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto read = ics::read_ics(bytes, "Europe/Berlin");
  if (!read) return 0;
  const std::string written = ics::write_ics(read->events, 0);
  (void)ics::read_ics(written, "Europe/Berlin");
  (void)ics::plan_ics_import(std::move(*read), {});
  return 0;
}
