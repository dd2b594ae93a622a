#include "base/app_dirs.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace qim::base {
namespace {

std::filesystem::path from_env_or(const char* primary, const char* xdg, const char* home_suffix) {
  if (const char* v = std::getenv(primary); v && *v) return v;
  // XDG says relative values are invalid and must be ignored.
  if (const char* v = std::getenv(xdg); v && *v == '/') return v;
  const char* home = std::getenv("HOME");
  std::filesystem::path base = (home && *home) ? home : "/tmp";
  return base / home_suffix;
}

}  // namespace

std::filesystem::path app_data_dir() { return from_env_or("APPDATA", "XDG_DATA_HOME", ".local/share"); }

std::filesystem::path local_app_data_dir() {
  return from_env_or("LOCALAPPDATA", "XDG_STATE_HOME", ".local/state");
}

Result<void> ensure_private_dir(const std::filesystem::path& dir) {
  if (dir.empty()) return fail("The data folder is not set.");
  struct stat st {};
  if (::lstat(dir.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) {
      return fail("The data folder " + dir.string() + " is a symbolic link.");
    }
    if (!S_ISDIR(st.st_mode)) return fail("The data folder " + dir.string() + " is not a folder.");
    return {};
  }
  if (errno != ENOENT) {
    return fail("Could not open the data folder " + dir.string() + ".", std::nullopt, std::strerror(errno));
  }
  if (dir.has_parent_path() && dir.parent_path() != dir) {
    // Parents above our own folder may be shared (~/.local), so only the
    // folders we create ourselves are made private.
    std::filesystem::path parent = dir.parent_path();
    if (::lstat(parent.c_str(), &st) != 0) {
      if (auto r = ensure_private_dir(parent); !r) return r;
    }
  }
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return fail("Could not create the data folder " + dir.string() + ".", std::nullopt, std::strerror(errno));
  }
  return {};
}

}  // namespace qim::base
