#include "base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

namespace qim::base {
namespace {

Error io_error(std::string what, const std::filesystem::path& path, int err) {
  return Error(std::move(what) + " " + path.string() + ".", std::nullopt, std::strerror(err));
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void sync_parent(const std::filesystem::path& path) {
  std::filesystem::path parent = path.has_parent_path() ? path.parent_path() : ".";
  int dfd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

// Fills `fd`, a new file at `tmp`, flushes and closes it and renames it over
// `path`; on failure `tmp` is removed.
Result<void> fill_and_rename(int fd, const std::filesystem::path& tmp, const std::filesystem::path& path,
                             std::string_view bytes, Flush flush = Flush::ToDisk) {
  if (!write_all(fd, bytes) || (flush == Flush::ToDisk && ::fsync(fd) != 0)) {
    int err = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    return tl::unexpected(io_error("Could not write", path, err));
  }
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return tl::unexpected(io_error("Could not write", path, err));
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    return tl::unexpected(io_error("Could not replace", path, err));
  }
  if (flush == Flush::ToDisk) sync_parent(path);
  return {};
}

}  // namespace

std::filesystem::path temp_sibling(const std::filesystem::path& path) {
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  return tmp;
}

Result<void> write_file_atomic(const std::filesystem::path& path, std::string_view bytes, unsigned mode,
                               Flush flush) {
  const std::filesystem::path tmp = temp_sibling(path);
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    return tl::unexpected(Error("Could not write " + path.string() + ": it is a symbolic link."));
  }
  // A stale ".tmp" from a writer that died is replaced; O_NOFOLLOW refuses a
  // planted link, so the unlink first makes that case recoverable.
  ::unlink(tmp.c_str());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return tl::unexpected(io_error("Could not write", path, errno));
  if (::fchmod(fd, mode) != 0) {
    int err = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    return tl::unexpected(io_error("Could not write", path, err));
  }
  return fill_and_rename(fd, tmp, path, bytes, flush);
}

Result<void> write_file_replacing(const std::filesystem::path& path, std::string_view bytes, unsigned mode,
                                  Flush flush) {
  // The folder may be shared with others: a name they could predict would let
  // them plant a link there first, and O_EXCL | O_NOFOLLOW refuses it rather
  // than writing through it, so a fresh random name is tried instead.
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".part-%08x%08x", random(), random());
    std::filesystem::path tmp = path;
    tmp += suffix;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return tl::unexpected(io_error("Could not write", path, errno));
    return fill_and_rename(fd, tmp, path, bytes, flush);
  }
  return tl::unexpected(io_error("Could not write", path, EEXIST));
}

tl::expected<std::string, ReadFileError> read_file(const std::filesystem::path& path, std::size_t max_bytes,
                                                   Links links) {
  // O_NONBLOCK: opening a FIFO planted at the path must not wait for a writer.
  // What the descriptor is, is asked of the descriptor: the path may change
  // between the open and the check.
  const int follow = links == Links::Followed ? 0 : O_NOFOLLOW;
  int fd = ::open(path.c_str(), O_RDONLY | follow | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    int err = errno;
    return tl::unexpected(ReadFileError{err == ENOENT, io_error("Could not read", path, err),
                                        err == ENOENT ? ReadFileError::Kind::NotFound : ReadFileError::Kind::Failed});
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    return tl::unexpected(ReadFileError{false, io_error("Could not read", path, err)});
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return tl::unexpected(ReadFileError{false,
                                        Error("Could not read " + path.string() + ".", std::nullopt, "not a regular file"),
                                        ReadFileError::Kind::NotRegular});
  }
  const auto too_large = [&] {
    ::close(fd);
    return tl::unexpected(ReadFileError{false,
                                        Error("Could not read " + path.string() + ".", std::nullopt,
                                              "larger than the " + std::to_string(max_bytes) + "-byte limit"),
                                        ReadFileError::Kind::TooLarge});
  };
  if (static_cast<std::uintmax_t>(st.st_size) > max_bytes) return too_large();
  std::string out;
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return tl::unexpected(ReadFileError{false, io_error("Could not read", path, err)});
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (out.size() + static_cast<size_t>(n) > max_bytes) return too_large();
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

}  // namespace qim::base
