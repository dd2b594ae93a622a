/*
 * TempDir ties a unique folder to an object's lifetime, and EnvOverride does the same for changes
 * to the environment, which the whole process shares.
 */
#pragma once
// A private temporary folder and environment overrides that are undone when
// the test ends, so storage tests never touch the real user folders.

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace qim::vantrel_app::native::testing {

class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the unique name over the six X characters, so it needs a buffer it may
    // change.
    std::string pattern = (std::filesystem::temp_directory_path() / "qim-native-XXXXXX").string();
    m_path = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    // A test may have taken away the rights needed to delete the folder. Errors are ignored, as a
    // destructor must not throw.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(m_path, ec);
  }
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

class EnvOverride {
 public:
  ~EnvOverride() {
    for (const auto& [name, old] : m_saved) {
      if (old) ::setenv(name.c_str(), old->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
  }
  void set(const std::string& name, const std::optional<std::string>& value) {
    // Only the first change saves the old value; a later one would save the test's own.
    if (!m_saved.contains(name)) {
      const char* old = ::getenv(name.c_str());
      m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
  }

 private:
  std::map<std::string, std::optional<std::string>> m_saved;
};

}  // namespace qim::vantrel_app::native::testing
