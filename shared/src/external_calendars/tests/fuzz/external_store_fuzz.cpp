// The external-calendars database as found on disk, which anyone able to
// write the user's data folder may have replaced: the input is written to
// a file of its own and opened through the store's own open path (schema
// and migration included), then its calendars and events are read as the
// calendar views read them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "external_calendars/external_calendar_load.h"
#include "external_calendars/store.h"
#include "external_calendars/stored_events.h"
#include "tools/fuzz_driver/scratch_dir.h"

namespace ec = qim_app_shared::external_calendars;

namespace {

const std::filesystem::path& scratch_dir() {
  static const tavik_fuzz::ScratchDir dir("external_store_fuzz");
  return dir.path();
}

void remove_database(const std::filesystem::path& path) {
  std::error_code ignored;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::filesystem::remove(path.string() + suffix, ignored);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path path = scratch_dir() / "calendars.sqlite3";
  remove_database(path);
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // A store outside the process's registry, so that its connection closes
  // with it instead of staying open for the rest of the run.
  if (auto store = ec::ExternalCalendarStore::open_alone(path)) {
    if (auto calendars = store->list_calendars()) {
      (void)ec::external_store_calendars(*calendars);
      for (const auto& calendar : *calendars) (void)store->find_calendar(calendar.id);
    }
    if (auto events = ec::list_events(*store, std::nullopt)) {
      (void)ec::external_event_rows(*events, "Europe/Berlin");
      for (const auto& event : *events) (void)ec::find_event(*store, event.id);
    }
  }
  remove_database(path);
  return 0;
}
