#pragma once
// Saving bytes already encoded where the user chooses.

#include <filesystem>
#include <optional>
#include <string>

#include "file_dialog/file_dialog.h"

namespace qim_app_shared::file_dialog {

struct SaveOutcome {
  enum class Kind { Written, Cancelled, WriteFailed };
  Kind kind = Kind::Cancelled;
  std::filesystem::path path;  // Written: the file written
  std::string error;           // WriteFailed: why (also a dialog that could not be shown)
};

/// Asks for a path in a dialog titled `title` with the filter of
/// `content_type`, then writes `bytes`
/// there through a temporary file beside it and a rename, so a failed write
/// leaves an existing file as it was (qim::base::write_file_replacing).
SaveOutcome save_file_with_dialog(FileDialogs& dialogs, const std::string& title, const std::string& suggested_name,
                                  const std::string& content_type, const std::string& bytes);

/// The first half of `save_file_with_dialog`, for bytes still being made
/// while the dialog is open: the chosen path, none when cancelled (the
/// outcome says so), or the WriteFailed outcome of a dialog not shown.
struct SaveChoice {
  std::optional<std::filesystem::path> path;
  SaveOutcome outcome;
};
SaveChoice choose_save_file(FileDialogs& dialogs, const std::string& title, const std::string& suggested_name,
                            const std::string& content_type);
/// The second half: `bytes` written to the chosen `path`, as
/// `save_file_with_dialog` writes them.
SaveOutcome write_saved_file(const std::filesystem::path& path, const std::string& bytes);

}  // namespace qim_app_shared::file_dialog
