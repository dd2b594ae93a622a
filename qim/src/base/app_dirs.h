#pragma once
// The per-user application-data folders. On Windows these are %APPDATA%
// (roaming data) and %LOCALAPPDATA% (machine-local state); here the same
// variables win when set, so tests can point both at a temporary folder,
// and otherwise the XDG data and state folders are used.

#include <filesystem>

#include "base/error.h"

namespace qim::base {

/// %APPDATA%, else $XDG_DATA_HOME, else ~/.local/share. Not created.
std::filesystem::path app_data_dir();
/// %LOCALAPPDATA%, else $XDG_STATE_HOME, else ~/.local/state. Not created.
std::filesystem::path local_app_data_dir();

/// Creates `dir` and its missing parents; folders it creates get mode 0700.
/// Fails when `dir` exists but is not a folder, or is a symbolic link.
Result<void> ensure_private_dir(const std::filesystem::path& dir);

}  // namespace qim::base
