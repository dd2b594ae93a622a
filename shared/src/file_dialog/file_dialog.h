#pragma once
// The desktop's file dialogs. A dialog is asked through `FileDialogs`, whose
// desktop form runs zenity (no shell: an argument vector) and blocks the
// calling thread while the dialog is open; never call it on the UI thread.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace qim_app_shared::file_dialog {

/// A filter the dialog offers: a display name and extensions without dots.
struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
  bool operator==(const FileFilter&) const = default;
};

/// "PDF Documents" for "application/pdf", "JPEG Images" for "image/jpeg"
/// (exact), "All Files" for anything else.
FileFilter save_filter_for(const std::string& content_type);

/// The longest answer a dialog may give: the system opens no longer path.
inline constexpr std::size_t kMaxChosenPathBytes = 4096;

/// The file a dialog's answer names (what zenity printed): the text without
/// its closing line ends, none when that is empty. Fails on what names no
/// file the program could open as chosen: a relative path, a NUL byte (the
/// system would open the path cut short there), or more than
/// kMaxChosenPathBytes.
qim::Result<std::optional<std::filesystem::path>> chosen_path(std::string_view answer);

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  /// The path the user chose to save to (the user confirmed replacing an
  /// existing file) in a dialog titled `title`, the action's name as the
  /// user saw it; none when cancelled; an error when no dialog could be shown.
  virtual qim::Result<std::optional<std::filesystem::path>> choose_save_path(const std::string& title,
                                                                             const std::string& suggested_name,
                                                                             const FileFilter& filter) = 0;
  /// The existing file the user chose to open in a dialog titled `title`;
  /// none when cancelled; an error when no dialog could be shown.
  virtual qim::Result<std::optional<std::filesystem::path>> choose_open_path(const std::string& title,
                                                                             const FileFilter& filter) = 0;
};

/// The dialogs of zenity, started as `program` (looked up on PATH). A save
/// dialog starts in `save_folder` (the user's documents folder unless given).
class ZenityFileDialogs : public FileDialogs {
 public:
  explicit ZenityFileDialogs(std::string program = "zenity");
  ZenityFileDialogs(std::string program, std::optional<std::filesystem::path> save_folder);
  qim::Result<std::optional<std::filesystem::path>> choose_save_path(const std::string& title,
                                                                     const std::string& suggested_name,
                                                                     const FileFilter& filter) override;
  /// The arguments after the program name; a bare suggested name is put in
  /// `folder` when there is one. An empty title leaves zenity's own.
  static std::vector<std::string> save_arguments(const std::string& title, const std::string& suggested_name,
                                                 const FileFilter& filter,
                                                 const std::optional<std::filesystem::path>& folder);
  qim::Result<std::optional<std::filesystem::path>> choose_open_path(const std::string& title,
                                                                     const FileFilter& filter) override;
  static std::vector<std::string> open_arguments(const std::string& title, const FileFilter& filter);

 private:
  qim::Result<std::optional<std::filesystem::path>> run_dialog(const std::vector<std::string>& args);
  std::string m_program;
  std::optional<std::filesystem::path> m_save_folder;
};

}  // namespace qim_app_shared::file_dialog
