#include "base/app_dirs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace qim::base {
namespace {

Result<std::filesystem::path> from_env(const char* primary, const char* xdg, const char* home_suffix) {
  if (const char* v = std::getenv(primary); v && *v) return std::filesystem::path(v);
  // XDG says relative values are invalid and must be ignored.
  if (const char* v = std::getenv(xdg); v && *v == '/') return std::filesystem::path(v);
  if (const char* home = std::getenv("HOME"); home && *home == '/') {
    return std::filesystem::path(home) / home_suffix;
  }
  return fail(std::string("The data folder is unknown: set HOME (or ") + primary + " or " + xdg + ").");
}

// Creates `dir` (its parent exists) with mode 0700.
Result<void> make_private_dir(const std::filesystem::path& dir) {
  if (::mkdir(dir.c_str(), 0700) != 0) {
    if (errno != EEXIST) {
      return fail("Could not create the data folder " + dir.string() + ".", std::nullopt, std::strerror(errno));
    }
    // Made by someone else meanwhile: it must pass the same checks.
    if (auto again = check_private_dir(dir); !again) return tl::unexpected(again.error());
  }
  return {};
}

// The words of the log for a refused folder.
tl::unexpected<Error> refused(const std::filesystem::path& dir, FolderRefusal why, int error = 0) {
  const std::string name = "The data folder " + dir.string();
  switch (why) {
    case FolderRefusal::Unopened: return fail("Could not open the data folder " + dir.string() + ".", std::nullopt, std::strerror(error));
    case FolderRefusal::SymbolicLink: return fail(name + " is a symbolic link.");
    case FolderRefusal::NotFolder: return fail(name + " is not a folder.");
    case FolderRefusal::OtherUsers: return fail(name + " belongs to another user.");
    case FolderRefusal::WritableByOthers: return fail(name + " may be written by other users.");
  }
  return fail(name + " is refused.");
}

// The desktop's data folder is the user's to arrange: it may be a link, and
// a group may share it where users have groups of their own (umask 002).
// Only a folder anyone may write to, or one of another user, is refused.
std::optional<FolderRefusal> data_root_refusal(const std::filesystem::path& root, int& error) {
  struct stat st {};
  if (::stat(root.c_str(), &st) != 0) {
    error = errno;
    return FolderRefusal::Unopened;
  }
  if (!S_ISDIR(st.st_mode)) return FolderRefusal::NotFolder;
  if (st.st_uid != ::geteuid()) return FolderRefusal::OtherUsers;
  if ((st.st_mode & S_IWOTH) != 0) return FolderRefusal::WritableByOthers;
  return std::nullopt;
}

Result<void> check_data_root(const std::filesystem::path& root) {
  int error = 0;
  if (auto why = data_root_refusal(root, error)) return refused(root, *why, error);
  return {};
}

// Missing (none and error 0), private (none), or why it is refused.
std::optional<FolderRefusal> private_dir_refusal(const std::filesystem::path& dir, bool& missing, int& error) {
  missing = false;
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) {
    if (errno == ENOENT) {
      missing = true;
      return std::nullopt;
    }
    error = errno;
    return FolderRefusal::Unopened;
  }
  if (S_ISLNK(st.st_mode)) return FolderRefusal::SymbolicLink;
  if (!S_ISDIR(st.st_mode)) return FolderRefusal::NotFolder;
  // Whoever may write to the folder may plant or swap the records in it.
  if (st.st_uid != ::geteuid()) return FolderRefusal::OtherUsers;
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return FolderRefusal::WritableByOthers;
  return std::nullopt;
}

bool lies_below(const std::filesystem::path& dir, const std::filesystem::path& root) {
  const std::filesystem::path inside = dir.lexically_normal().lexically_relative(root.lexically_normal());
  return !root.empty() && !inside.empty() && inside != "." && *inside.begin() != "..";
}

}  // namespace

Result<std::filesystem::path> app_data_dir() { return from_env("APPDATA", "XDG_DATA_HOME", ".local/share"); }

Result<std::filesystem::path> local_app_data_dir() {
  return from_env("LOCALAPPDATA", "XDG_STATE_HOME", ".local/state");
}

Result<PrivateDirState> check_private_dir(const std::filesystem::path& dir) {
  bool missing = false;
  int error = 0;
  if (auto why = private_dir_refusal(dir, missing, error)) return refused(dir, *why, error);
  return missing ? PrivateDirState::Missing : PrivateDirState::Private;
}

std::optional<RefusedFolder> refused_folder_below(const std::filesystem::path& root, const std::filesystem::path& dir) {
  if (root.empty() || !lies_below(dir, root)) return std::nullopt;
  bool missing = false;
  int error = 0;
  struct stat root_st {};
  if (::lstat(root.c_str(), &root_st) != 0 && errno == ENOENT) return std::nullopt;
  if (auto why = data_root_refusal(root, error)) return RefusedFolder{root, *why};
  std::filesystem::path folder = root;
  for (const auto& part : dir.lexically_normal().lexically_relative(root.lexically_normal())) {
    folder /= part;
    if (auto why = private_dir_refusal(folder, missing, error)) return RefusedFolder{folder, *why};
    if (missing) return std::nullopt;
  }
  return std::nullopt;
}

namespace {

std::optional<std::filesystem::path> data_root_of(const std::filesystem::path& dir) {
  for (auto root : {app_data_dir(), local_app_data_dir()}) {
    if (root && lies_below(dir, *root)) return *root;
  }
  return std::nullopt;
}

}  // namespace

Result<void> ensure_private_dir(const std::filesystem::path& dir) {
  if (dir.empty()) return fail("The data folder is not set.");
  // A store's folder inside a data folder is checked from the data folder
  // down: a link or a folder others may write to higher up would move the
  // store, or let its files be swapped, as surely as at the last step.
  if (auto root = data_root_of(dir)) return ensure_private_dirs_below(*root, dir);
  auto state = check_private_dir(dir);
  if (!state) return tl::unexpected(state.error());
  if (*state == PrivateDirState::Private) return {};
  if (dir.has_parent_path() && dir.parent_path() != dir) {
    // Parents above our own folder may be shared (~/.local), so only the
    // folders we create ourselves are made private.
    std::filesystem::path parent = dir.parent_path();
    struct stat st {};
    if (::lstat(parent.c_str(), &st) != 0) {
      if (auto r = ensure_private_dir(parent); !r) return r;
    }
  }
  return make_private_dir(dir);
}

Result<void> ensure_private_dirs_below(const std::filesystem::path& root, const std::filesystem::path& dir) {
  if (!lies_below(dir, root)) {
    return fail("The data folder " + dir.string() + " is not inside " + root.string() + ".");
  }
  const std::filesystem::path inside = dir.lexically_normal().lexically_relative(root.lexically_normal());
  // The data folder itself is the desktop's: made when missing, else only
  // refused where anyone may write to it.
  struct stat root_st {};
  if (::lstat(root.c_str(), &root_st) != 0 && errno == ENOENT) {
    if (auto made = ensure_private_dir(root); !made) return made;
  } else if (auto ok = check_data_root(root); !ok) {
    return ok;
  }
  // From the top down: once a folder passed, the next one's path cannot lead
  // elsewhere through it.
  std::filesystem::path folder = root;
  for (const auto& part : inside) {
    folder /= part;
    auto state = check_private_dir(folder);
    if (!state) return tl::unexpected(state.error());
    if (*state == PrivateDirState::Missing) {
      if (auto made = make_private_dir(folder); !made) return made;
    }
  }
  return {};
}

}  // namespace qim::base
