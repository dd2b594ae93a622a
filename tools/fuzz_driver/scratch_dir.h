#pragma once
// A folder of a fuzz run's own for targets whose reader takes a file, removed
// when the run ends. It is in memory where the system has such a folder: a
// store written and synced at every input would spend most of the run on a
// disk's syncs.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace tavik_fuzz {

class ScratchDir {
 public:
  explicit ScratchDir(const std::string& prefix) {
    std::string name = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    name += "/" + prefix + ".XXXXXX";
    if (!::mkdtemp(name.data())) std::abort();
    m_path = name;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

}  // namespace tavik_fuzz
