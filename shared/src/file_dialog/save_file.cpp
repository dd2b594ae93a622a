#include "file_dialog/save_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace qim_app_shared::file_dialog {

qim::Result<void> write_file_replacing(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::path temp = path;
  temp += ".part-" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return qim::fail(path.string() + ": " + std::strerror(errno));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      return qim::fail(path.string() + ": " + std::strerror(error));
    }
    done += std::size_t(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return qim::fail(path.string() + ": " + std::strerror(error));
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return qim::fail(path.string() + ": " + std::strerror(error));
  }
  return {};
}

SaveOutcome save_file_with_dialog(FileDialogs& dialogs, const std::string& suggested_name,
                                  const std::string& content_type, const std::string& bytes) {
  SaveOutcome outcome;
  auto chosen = dialogs.choose_save_path(suggested_name, save_filter_for(content_type));
  if (!chosen) {
    outcome.kind = SaveOutcome::Kind::WriteFailed;
    outcome.error = chosen.error().message;
    return outcome;
  }
  if (!*chosen) return outcome;  // cancelled: nothing written anywhere
  if (auto written = write_file_replacing(**chosen, bytes); !written) {
    outcome.kind = SaveOutcome::Kind::WriteFailed;
    outcome.error = written.error().message;
    return outcome;
  }
  outcome.kind = SaveOutcome::Kind::Written;
  outcome.path = **chosen;
  return outcome;
}

}  // namespace qim_app_shared::file_dialog
