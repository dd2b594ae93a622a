#include "file_dialog/save_file.h"

#include "base/atomic_file.h"

namespace qim_app_shared::file_dialog {

SaveOutcome save_file_with_dialog(FileDialogs& dialogs, const std::string& title, const std::string& suggested_name,
                                  const std::string& content_type, const std::string& bytes) {
  SaveOutcome outcome;
  auto chosen = dialogs.choose_save_path(title, suggested_name, save_filter_for(content_type));
  if (!chosen) {
    outcome.kind = SaveOutcome::Kind::WriteFailed;
    outcome.error = chosen.error().message;
    return outcome;
  }
  if (!*chosen) return outcome;  // cancelled: nothing written anywhere
  if (auto written = qim::base::write_file_replacing(**chosen, bytes); !written) {
    outcome.kind = SaveOutcome::Kind::WriteFailed;
    outcome.error = (*chosen)->string() + ": " + written.error().cause;
    return outcome;
  }
  outcome.kind = SaveOutcome::Kind::Written;
  outcome.path = **chosen;
  return outcome;
}

}  // namespace qim_app_shared::file_dialog
