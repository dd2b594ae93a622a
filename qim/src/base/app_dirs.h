#pragma once
// The per-user application-data folders. On Windows these are %APPDATA%
// (roaming data) and %LOCALAPPDATA% (machine-local state); here the same
// variables win when set, so tests can point both at a temporary folder,
// and otherwise the XDG data and state folders are used. There is no shared
// fallback such as /tmp: without a home the folders are unknown.

#include <filesystem>
#include <optional>

#include "base/error.h"

namespace qim::base {

/// %APPDATA%, else an absolute $XDG_DATA_HOME, else $HOME/.local/share with
/// an absolute $HOME. Not created. Fails when none of them is set.
Result<std::filesystem::path> app_data_dir();
/// %LOCALAPPDATA%, else an absolute $XDG_STATE_HOME, else
/// $HOME/.local/state. Not created. Fails when none of them is set.
Result<std::filesystem::path> local_app_data_dir();

enum class PrivateDirState { Missing, Private };
/// Whether `dir` exists as a folder of this user that no group or other user
/// may write to; an error when something else is there (a link, a file, a
/// folder of another user or one others may write to).
Result<PrivateDirState> check_private_dir(const std::filesystem::path& dir);

/// Why a folder that is there is not used for the program's data.
enum class FolderRefusal { Unopened, SymbolicLink, NotFolder, OtherUsers, WritableByOthers };
struct RefusedFolder {
  std::filesystem::path folder;
  FolderRefusal why = FolderRefusal::Unopened;
};
/// The first folder that `ensure_private_dirs_below(root, dir)` would refuse,
/// from `root` down; none when each one there passes (missing ones would be
/// made). Nothing is created.
std::optional<RefusedFolder> refused_folder_below(const std::filesystem::path& root, const std::filesystem::path& dir);

/// Creates `dir` and its missing parents; folders it creates get mode 0700.
/// An existing `dir` must pass `check_private_dir`. A `dir` inside one of the
/// data folders above is made as `ensure_private_dirs_below` that data folder.
Result<void> ensure_private_dir(const std::filesystem::path& dir);

/// The same for every folder below `root` (a data folder, made like them
/// when missing, else refused only when it is another user's or anyone may
/// write to it) down to `dir`, which must lie inside it: each existing one
/// must pass `check_private_dir` and each missing one is created with mode
/// 0700, so a link, a folder of another user or one others may write to part
/// way down is refused too.
Result<void> ensure_private_dirs_below(const std::filesystem::path& root, const std::filesystem::path& dir);

}  // namespace qim::base
