#include "vantrel_app/runtime/startup_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "base/app_dirs.h"
#include "platform/message_box.h"

namespace qim::vantrel_app::runtime {
namespace {

constexpr std::string_view kClientVersion = "2.4.4";

std::string seconds_now() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
  return std::to_string(seconds < 0 ? 0 : seconds);
}

// The log sits in a private folder and is never followed through a symbolic
// link: another local user must not be able to plant a link that makes us
// truncate or append to a file of their choosing.
int open_log(int extra_flags) {
  const std::filesystem::path path = startup_log_path();
  if (path.empty() || !base::ensure_private_dir(path.parent_path())) return -1;
  // O_NONBLOCK: a FIFO planted at the path must not hold the start-up until
  // someone reads it; only a regular file is written.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | extra_flags, 0600);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  // A log left by an older build may be readable by others; it holds error
  // details, so tighten it whenever we write.
  ::fchmod(fd, 0600);
  return fd;
}

void write_entry(int fd, std::string_view message) {
  std::string line = seconds_now();
  line.push_back(' ');
  line.append(message);
  line.push_back('\n');
  // One write per line so that lines from several threads never interleave.
  [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
}

}  // namespace

std::filesystem::path startup_log_path() {
  auto base = base::local_app_data_dir();
  if (!base) return {};
  return *base / "tavik.cal" / "startup.log";
}

void startup_log_begin() {
  const int fd = open_log(O_TRUNC);
  if (fd < 0) return;
  std::string message = "tavik.cal ";
  message.append(kClientVersion);
  message.append(" process ");
  message.append(std::to_string(::getpid()));
  message.append(" starting");
  write_entry(fd, message);
  ::close(fd);
}

void startup_log_append(std::string_view message) {
  const int fd = open_log(O_APPEND);
  if (fd < 0) return;
  write_entry(fd, message);
  ::close(fd);
}

void show_startup_error_box(std::string_view message) {
  std::string text(message);
  if (const auto path = startup_log_path(); !path.empty()) {
    text.append("\n\nDiagnostic log: ");
    text.append(path.string());
  }
  platform::show_error_box("tavik.cal startup error", text);
}

void report_startup_failure(std::string_view message) {
  startup_log_append(message);
  show_startup_error_box("tavik.cal could not start.");
}

}  // namespace qim::vantrel_app::runtime
