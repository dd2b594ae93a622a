// The wellbeing store as found on disk, which anyone able to write the
// user's data folder may have replaced: the input is written where the
// store of an account lives and read through the store's own open path
// (schema and migration included), as the start-up cache and as a habit's
// cached detail window.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/wellbeing/cache_store.h"
#include "core/wellbeing/detail_snapshot.h"
#include "core/wellbeing/snapshot_store.h"
#include "tools/fuzz_driver/scratch_dir.h"

namespace wb = qim_app_shared::core::wellbeing;

namespace {

constexpr const char* kAccount = "account-uuid";

const std::filesystem::path& scratch_dir() {
  static const tavik_fuzz::ScratchDir dir("wellbeing_store_fuzz");
  return dir.path();
}

const std::filesystem::path& store_path() {
  static const std::filesystem::path path = [] {
    ::setenv("XDG_DATA_HOME", scratch_dir().c_str(), 1);
    auto at = wb::wellbeing_database_path(kAccount);
    if (!at) std::abort();
    return *at;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& path = store_path();
  std::error_code ignored;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path.string() + suffix, ignored);
  if (!std::filesystem::exists(path.parent_path())) {
    // The store makes its folders on first open; the input goes in after.
    (void)wb::load_wellbeing_cache(path, "habits");
    std::filesystem::remove(path, ignored);
  }
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  (void)wb::load_wellbeing_cache(path, "habits");
  (void)wb::read_detail_snapshot(kAccount, "generation-1", "habit-uuid", "2026-01-01", "2026-02-01");
  return 0;
}
