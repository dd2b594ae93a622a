#include "file_dialog/documents_folder.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

namespace qim_app_shared::file_dialog {

namespace fs = std::filesystem;

namespace {

// The value of XDG_DOCUMENTS_DIR in the file's shell-like syntax:
// XDG_DOCUMENTS_DIR="$HOME/Documents" or an absolute path, in double quotes.
std::optional<fs::path> documents_entry(const fs::path& file, const fs::path& home) {
  std::ifstream in(file);
  constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
  for (std::string line; std::getline(in, line);) {
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line.compare(first, kKey.size(), kKey) != 0) continue;
    std::string value = line.substr(first + kKey.size());
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) value.pop_back();
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
    value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) return home / fs::path(value.substr(5)).relative_path();
    if (!value.empty() && value.front() == '/') return fs::path(value);
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> documents_folder_in(const fs::path& home, const fs::path& config_home) {
  if (home.empty()) return std::nullopt;
  std::error_code ec;
  if (auto named = documents_entry(config_home / "user-dirs.dirs", home); named && fs::is_directory(*named, ec)) {
    return named;
  }
  // Without the desktop's word, the folder such desktops make by default.
  if (fs::is_directory(home / "Documents", ec)) return home / "Documents";
  return home;
}

std::optional<fs::path> documents_folder() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return std::nullopt;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  return documents_folder_in(home, config && *config ? fs::path(config) : fs::path(home) / ".config");
}

}  // namespace qim_app_shared::file_dialog
