#include "file_dialog/file_dialog.h"

#include "base/outside_dialog.h"
#include "file_dialog/documents_folder.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qim_app_shared::file_dialog {

FileFilter save_filter_for(const std::string& content_type) {
  if (content_type == "image/jpeg") return {"JPEG Images", {"jpg", "jpeg"}};
  if (content_type == "application/pdf") return {"PDF Documents", {"pdf"}};
  if (content_type == "text/calendar") return {languages::ui_text(texts::program::calendar_files), {"ics"}};
  return {languages::ui_text(texts::program::all_files), {"*"}};
}

ZenityFileDialogs::ZenityFileDialogs(std::string program)
    : ZenityFileDialogs(std::move(program), documents_folder()) {}

ZenityFileDialogs::ZenityFileDialogs(std::string program, std::optional<std::filesystem::path> save_folder)
    : m_program(std::move(program)), m_save_folder(std::move(save_folder)) {}

qim::Result<std::optional<std::filesystem::path>> chosen_path(std::string_view answer) {
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.remove_suffix(1);
  if (answer.empty()) return std::optional<std::filesystem::path>{};
  if (answer.size() > kMaxChosenPathBytes || answer.find('\0') != std::string_view::npos || answer.front() != '/') {
    return qim::fail("the dialog's answer is not a file path");
  }
  return std::optional<std::filesystem::path>{std::filesystem::path(answer)};
}

namespace {

std::string filter_argument(const FileFilter& filter) {
  std::string patterns;
  for (const auto& e : filter.extensions) patterns += (patterns.empty() ? "" : " ") + std::string(e == "*" ? "*" : "*." + e);
  return "--file-filter=" + filter.name + " | " + patterns;
}

// Without a title of its own, zenity titles its window with its name.
std::vector<std::string> selection_arguments(const std::string& title) {
  std::vector<std::string> args{"--file-selection"};
  if (!title.empty()) args.push_back("--title=" + title);
  return args;
}

}  // namespace

std::vector<std::string> ZenityFileDialogs::open_arguments(const std::string& title, const FileFilter& filter) {
  auto args = selection_arguments(title);
  args.push_back(filter_argument(filter));
  return args;
}

qim::Result<std::optional<std::filesystem::path>> ZenityFileDialogs::choose_open_path(const std::string& title,
                                                                                    const FileFilter& filter) {
  return run_dialog(open_arguments(title, filter));
}

std::vector<std::string> ZenityFileDialogs::save_arguments(const std::string& title, const std::string& suggested_name,
                                                          const FileFilter& filter,
                                                          const std::optional<std::filesystem::path>& folder) {
  auto args = selection_arguments(title);
  args.insert(args.end(), {"--save", "--confirm-overwrite", filter_argument(filter)});
  // zenity opens a bare name in its working folder; a path opens its folder.
  const std::filesystem::path name(suggested_name);
  if (folder && !name.has_parent_path()) {
    args.push_back("--filename=" + (*folder / name).string());
  } else if (!suggested_name.empty()) {
    args.push_back("--filename=" + suggested_name);
  }
  return args;
}

qim::Result<std::optional<std::filesystem::path>> ZenityFileDialogs::choose_save_path(const std::string& title,
                                                                                    const std::string& suggested_name,
                                                                                    const FileFilter& filter) {
  return run_dialog(save_arguments(title, suggested_name, filter, m_save_folder));
}

qim::Result<std::optional<std::filesystem::path>> ZenityFileDialogs::run_dialog(const std::vector<std::string>& args) {
  const std::string failure = languages::ui_text(texts::program::could_not_open_the);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(m_program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) return qim::fail(failure + std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  pid_t pid = 0;
  // While the dialog is up the window behind only waits on it.
  const qim::base::OutsideDialogScope dialog_open;
  const int spawned = posix_spawnp(&pid, m_program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return qim::fail(failure + m_program + ": " + std::strerror(spawned));
  }
  // Read to the end, so the dialog never waits on a full pipe, but keep no
  // more than a path and its line end: more is refused below.
  constexpr std::size_t kKept = kMaxChosenPathBytes + 3;  // "\r\n" and one byte too many
  std::string chosen;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    chosen.append(buffer, std::min(std::size_t(n), kKept - std::min(chosen.size(), kKept)));
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status)) return qim::fail(failure + m_program + " ended abnormally");
  const int code = WEXITSTATUS(status);
  if (code == 1) return std::optional<std::filesystem::path>{};  // the user cancelled
  if (code != 0) return qim::fail(failure + m_program + " exited with " + std::to_string(code));
  auto path = chosen_path(chosen);
  if (!path) return qim::fail(failure + m_program + ": " + path.error().message);
  return path;
}

}  // namespace qim_app_shared::file_dialog
