/*
 * Turns inotify events on a file's folder into calls of a callback, made on a background thread
 * that lives as long as the returned handle. watch_file_removal opens an inotify descriptor and an
 * eventfd and hands both to a RemovalWatch, which owns them from then on. Its thread sleeps in
 * poll on the two: one brings folder events, the other the request to stop. Dropping the last copy
 * of the handle signals the eventfd and waits for the thread, including a callback still running.
 */
#include "vantrel_app/native/file_removal_watch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

namespace qim::vantrel_app::native {
namespace {

class RemovalWatch {
 public:
  RemovalWatch(int inotify, int stop, std::string name, std::function<void()> removed)
      : m_inotify(inotify), m_stop(stop), m_name(std::move(name)), m_removed(std::move(removed)) {
    m_thread = std::thread([this] { run(); });
  }
  ~RemovalWatch() {
    const std::uint64_t one = 1;
    // Wakes the poll in run. The descriptors are closed only after the join, so the thread never
    // polls a closed or reused one.
    while (::write(m_stop, &one, sizeof one) < 0 && errno == EINTR) {
    }
    m_thread.join();
    ::close(m_inotify);
    ::close(m_stop);
  }
  RemovalWatch(const RemovalWatch&) = delete;
  RemovalWatch& operator=(const RemovalWatch&) = delete;

 private:
  void run() {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      pollfd fds[2] = {{m_inotify, POLLIN, 0}, {m_stop, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents) return;
      const ssize_t n = ::read(m_inotify, buffer, sizeof buffer);
      if (n <= 0) {
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        return;
      }
      bool gone = false, folder_gone = false;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // Records vary in length: a 5-byte name padded with NULs to a len of 16 makes this step 16
        // + 16 = 32 bytes.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) folder_gone = true;
        if ((event->mask & (IN_DELETE | IN_MOVED_FROM)) && event->len > 0 && m_name == event->name) gone = true;
      }
      // Several matches in one read give a single call.
      if (gone || folder_gone) m_removed();
      // A folder that went takes its watch along: nothing more will come.
      if (folder_gone) return;
    }
  }

  int m_inotify;
  int m_stop;
  std::string m_name;
  std::function<void()> m_removed;
  std::thread m_thread;
};

}  // namespace

Result<std::shared_ptr<void>> watch_file_removal(const std::filesystem::path& file, std::function<void()> removed) {
  const std::filesystem::path folder = file.parent_path();
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return std::shared_ptr<void>();
  const int inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify < 0) return fail("cannot watch " + folder.string(), std::nullopt, std::strerror(errno));
  if (::inotify_add_watch(inotify, folder.c_str(),
                          IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR) < 0) {
    // Saved first, as close may overwrite errno.
    const int err = errno;
    ::close(inotify);
    // The folder went between the check above and this call.
    if (err == ENOENT) return std::shared_ptr<void>();
    return fail("cannot watch " + folder.string(), std::nullopt, std::strerror(err));
  }
  const int stop = ::eventfd(0, EFD_CLOEXEC);
  if (stop < 0) {
    const int err = errno;
    ::close(inotify);
    return fail("cannot watch " + folder.string(), std::nullopt, std::strerror(err));
  }
  return std::shared_ptr<void>(
      std::make_shared<RemovalWatch>(inotify, stop, file.filename().string(), std::move(removed)));
}

}  // namespace qim::vantrel_app::native
