/*
 * Carries encoded bytes from a save dialog to disk in two steps that can be run together or apart.
 * The choice yields either a path or a finished outcome, and only a path leads on to the write.
 */
#include "file_dialog/save_file.h"

#include "base/atomic_file.h"

namespace qim_app_shared::file_dialog {

SaveChoice choose_save_file(FileDialogs& dialogs, const std::string& title, const std::string& suggested_name,
                            const std::string& content_type) {
  SaveChoice choice;
  auto chosen = dialogs.choose_save_path(title, suggested_name, save_filter_for(content_type));
  if (!chosen) {
    choice.outcome.kind = SaveOutcome::Kind::WriteFailed;
    choice.outcome.error = chosen.error().message;
    return choice;
  }
  // The outcome keeps its default kind Cancelled even when a path was chosen, so callers must look
  // at the path first.
  choice.path = std::move(*chosen);  // none: cancelled, nothing written anywhere
  return choice;
}

SaveOutcome write_saved_file(const std::filesystem::path& path, const std::string& bytes) {
  SaveOutcome outcome;
  if (auto written = qim::base::write_file_replacing(path, bytes); !written) {
    outcome.kind = SaveOutcome::Kind::WriteFailed;
    // The message starts with the path, so the user sees which file could not be written.
    outcome.error = path.string() + ": " + written.error().cause;
    return outcome;
  }
  outcome.kind = SaveOutcome::Kind::Written;
  outcome.path = path;
  return outcome;
}

SaveOutcome save_file_with_dialog(FileDialogs& dialogs, const std::string& title, const std::string& suggested_name,
                                  const std::string& content_type, const std::string& bytes) {
  SaveChoice choice = choose_save_file(dialogs, title, suggested_name, content_type);
  if (!choice.path) return choice.outcome;
  return write_saved_file(*choice.path, bytes);
}

}  // namespace qim_app_shared::file_dialog
