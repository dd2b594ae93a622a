#pragma once
// Where save dialogs start: the user's documents folder as the desktop names
// it, not the folder the program happened to be started in.

#include <filesystem>
#include <optional>

namespace qim_app_shared::file_dialog {

/// XDG_DOCUMENTS_DIR of "user-dirs.dirs" in `config_home` (a value may begin
/// with "$HOME/") when that folder exists, else "Documents" in `home` when it
/// exists, else `home`; none when `home` is empty.
std::optional<std::filesystem::path> documents_folder_in(const std::filesystem::path& home,
                                                         const std::filesystem::path& config_home);
/// The same for this user: $HOME, and $XDG_CONFIG_HOME or "$HOME/.config".
std::optional<std::filesystem::path> documents_folder();

}  // namespace qim_app_shared::file_dialog
