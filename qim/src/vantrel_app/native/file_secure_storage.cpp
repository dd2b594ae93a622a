#include "vantrel_app/native/file_secure_storage.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "base/app_dirs.h"
#include "base/atomic_file.h"
#include "vantrel_app/native/base64url.h"
#include "vantrel_app/native/file_removal_watch.h"
#include "vantrel_app/native/payload_seal.h"
#include "vantrel_app/native/storage_key_file.h"

namespace qim::vantrel_app::native {
namespace {

// File names are limited to 255 bytes; the temporary suffix ".<pid>.<n>.tmp"
// needs up to 36 more.
constexpr std::size_t kMaxNameLength = 255 - 36;
// A sealed value adds a version byte, a 12-byte nonce and a 16-byte tag.
constexpr std::size_t kMaxSealedBytes = kMaxSecureValueBytes + 1 + 12 + 16;

std::atomic<unsigned long long> g_temp_counter{0};

Error io_error(std::string message, int err) { return Error(std::move(message), std::nullopt, std::strerror(err)); }

bool write_all(int fd, std::string_view bytes, int& err) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : EIO;  // a write of zero bytes would loop forever
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void sync_dir(const std::filesystem::path& dir) {
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

bool all_digits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// Moves the value at `path`, which held `blob` and cannot be opened, to
// "<name>.damaged-<seconds since 1970>[-<n>]" beside it, and reports that with
// kSecureValueSetAside. A file that changed since it was read (a writer
// replaced it meanwhile) stays, and so does the value when the move fails.
// One gone meanwhile was set aside by another reader of the same value (or
// removed): nothing is stored under the key now, which is what this read gives.
Result<std::optional<std::string>> move_aside(const std::filesystem::path& path, const std::string& blob,
                                             const std::string& why) {
  const auto unopened = [&](std::string cause) {
    return fail("failed to unprotect QIM secure storage payload", std::nullopt, std::move(cause));
  };
  auto again = base::read_file(path, kMaxSealedBytes);
  if (!again && again.error().not_found) return std::optional<std::string>();
  if (!again || *again != blob) return unopened(why);
  const std::string stamp = std::to_string(static_cast<long long>(std::time(nullptr)));
  for (int n = 0; n < 100; ++n) {
    std::filesystem::path aside = path;
    aside += ".damaged-" + stamp + (n == 0 ? std::string() : "-" + std::to_string(n));
    // link + unlink: an earlier set-aside file of the same name is never replaced.
    if (::link(path.c_str(), aside.c_str()) != 0) {
      if (errno == EEXIST) continue;
      if (errno == ENOENT) return std::optional<std::string>();
      return unopened(why + "; it could not be set aside: " + std::strerror(errno));
    }
    if (::unlink(path.c_str()) != 0) {
      const int err = errno;
      ::unlink(aside.c_str());
      if (err == ENOENT) return std::optional<std::string>();
      return unopened(why + "; it could not be set aside: " + std::strerror(err));
    }
    sync_dir(path.parent_path());
    return fail(std::string(kSecureValueSetAside), std::nullopt, why + "; kept as " + aside.filename().string());
  }
  return unopened(why + "; it could not be set aside");
}

}  // namespace

Result<std::filesystem::path> secure_storage_dir() {
  auto base = base::app_data_dir();
  if (!base) return fail("QIM secure storage base path is unavailable", std::nullopt, base.error().message);
  return *base / "qim" / "secure";
}

Result<std::filesystem::path> secure_storage_path(std::string_view key) {
  const std::string name = base64url_encode(key);
  auto dir = secure_storage_dir();
  if (!dir) return dir;
  if (name.empty()) return fail("QIM secure storage key is empty");
  if (name.size() > kMaxNameLength) return fail("QIM secure storage key is too long for a file name");
  return *dir / name;
}

Result<std::filesystem::path> secure_storage_key_path() {
  auto base = base::local_app_data_dir();
  if (!base) return fail("QIM secure storage base path is unavailable", std::nullopt, base.error().message);
  return *base / "qim" / "secure-storage.key";
}

std::size_t sweep_stale_secure_temp_files(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec), end;
  std::size_t removed = 0;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // <base64url>.<pid>.<n>.tmp; base64url names hold no dot.
    const auto first = name.find('.');
    if (first == std::string::npos || !name.ends_with(".tmp")) continue;
    const std::string_view rest = std::string_view(name).substr(first + 1, name.size() - first - 1 - 4);
    const auto dot = rest.find('.');
    if (dot == std::string_view::npos) continue;
    const std::string_view pid_text = rest.substr(0, dot);
    if (!all_digits(pid_text) || !all_digits(rest.substr(dot + 1))) continue;
    long pid = 0;
    if (std::from_chars(pid_text.data(), pid_text.data() + pid_text.size(), pid).ec != std::errc() || pid <= 0 ||
        pid == ::getpid()) {
      continue;
    }
    // A live process (or a reused id) might still be writing: leave it.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

FileSecureStorage::FileSecureStorage() {
  if (auto dir = secure_storage_dir()) sweep_stale_secure_temp_files(*dir);
}

Result<void> FileSecureStorage::write(std::string_view key, std::string_view value) {
  auto path = secure_storage_path(key);
  if (!path) return tl::unexpected(path.error());
  if (value.size() > kMaxSecureValueBytes) {
    return fail("failed to write QIM secure storage file " + path->string(), std::nullopt,
                "the value exceeds the " + std::to_string(kMaxSecureValueBytes >> 20) + " MiB limit");
  }
  const std::string name = path->filename().string();

  auto key_path = secure_storage_key_path();
  if (!key_path) return tl::unexpected(key_path.error());
  auto storage_key = load_or_create_storage_key(*key_path);
  if (!storage_key) return fail("failed to protect QIM secure storage payload", std::nullopt, storage_key.error().message);
  auto blob = seal_payload(*storage_key, name, value);
  if (!blob) return fail("failed to protect QIM secure storage payload");

  const std::filesystem::path dir = path->parent_path();
  if (auto made = base::ensure_private_dir(dir); !made) {
    return fail("failed to create QIM secure storage directory " + dir.string(), std::nullopt,
                made.error().message + (made.error().cause.empty() ? "" : ": " + made.error().cause));
  }

  std::filesystem::path tmp = *path;
  tmp += "." + std::to_string(::getpid()) + "." + std::to_string(g_temp_counter.fetch_add(1)) + ".tmp";
  const std::string write_failed = "failed to write QIM secure storage file " + path->string();
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return tl::unexpected(io_error(write_failed, errno));
  int err = ::fchmod(fd, 0600) == 0 ? 0 : errno;
  if (err == 0) write_all(fd, *blob, err);
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(tmp.c_str(), path->c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(tmp.c_str());
    return tl::unexpected(io_error(write_failed, err));
  }
  sync_dir(dir);
  return {};
}

Result<std::optional<std::string>> FileSecureStorage::read(std::string_view key) {
  auto path = secure_storage_path(key);
  if (!path) return tl::unexpected(path.error());
  const std::string read_failed = "failed to read QIM secure storage file " + path->string();

  // Only a missing file is "no value"; anything else would let a caller
  // start afresh over a record it merely failed to read.
  auto dir = base::check_private_dir(path->parent_path());
  if (!dir) return fail(read_failed, std::nullopt, dir.error().message);
  if (*dir == base::PrivateDirState::Missing) return std::optional<std::string>();
  auto read = base::read_file(*path, kMaxSealedBytes);
  if (!read) {
    if (read.error().not_found) return std::optional<std::string>();
    return fail(read_failed, std::nullopt, read.error().error.cause);
  }
  const std::string blob = std::move(*read);

  auto key_path = secure_storage_key_path();
  if (!key_path) return tl::unexpected(key_path.error());
  auto storage_key = load_storage_key(*key_path);
  if (!storage_key) {
    // Without its key the value can never be opened again; a key that is
    // there but refused (another owner, open to others) may be mended.
    if (storage_key.error().not_found) return move_aside(*path, blob, storage_key.error().error.message);
    return fail("failed to unprotect QIM secure storage payload", std::nullopt, storage_key.error().error.message);
  }
  auto plain = open_payload(*storage_key, path->filename().string(), blob);
  if (!plain) return move_aside(*path, blob, "the sealed value is damaged or sealed under another key");
  return std::optional<std::string>(std::move(*plain));
}

Result<void> FileSecureStorage::set_aside(std::string_view key, std::string_view value) {
  auto path = secure_storage_path(key);
  if (!path) return tl::unexpected(path.error());
  auto blob = base::read_file(*path, kMaxSealedBytes);
  if (!blob) return fail("failed to read QIM secure storage file " + path->string(), std::nullopt, blob.error().error.cause);
  auto key_path = secure_storage_key_path();
  if (!key_path) return tl::unexpected(key_path.error());
  auto storage_key = load_storage_key(*key_path);
  if (!storage_key) return fail("failed to unprotect QIM secure storage payload", std::nullopt, storage_key.error().error.message);
  // Only the value the caller could not use goes; one written since stays.
  auto plain = open_payload(*storage_key, path->filename().string(), *blob);
  if (!plain || *plain != value) return fail("the stored value changed since it was read");
  auto moved = move_aside(*path, *blob, "the stored value opens but holds no record its reader knows");
  // Gone meanwhile (a value, nothing stored): another reader set it aside.
  if (moved || moved.error().message == kSecureValueSetAside) return {};
  return tl::unexpected(moved.error());
}

Result<void> FileSecureStorage::remove(std::string_view key) {
  auto path = secure_storage_path(key);
  if (!path) return tl::unexpected(path.error());
  if (::unlink(path->c_str()) == 0 || errno == ENOENT) return {};
  return tl::unexpected(io_error("failed to remove QIM secure storage file " + path->string(), errno));
}

Result<std::vector<std::string>> FileSecureStorage::keys(std::string_view prefix) {
  auto dir = secure_storage_dir();
  if (!dir) return tl::unexpected(dir.error());
  const std::string list_failed = "failed to list QIM secure storage folder " + dir->string();
  auto state = base::check_private_dir(*dir);
  if (!state) return fail(list_failed, std::nullopt, state.error().message);
  std::vector<std::string> found;
  if (*state == base::PrivateDirState::Missing) return found;
  std::error_code ec;
  std::filesystem::directory_iterator it(*dir, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    // A value's file is named by its key alone; temporary, lock and
    // set-aside files add a dot, which base64url never holds.
    const std::string name = it->path().filename().string();
    if (name.find('.') != std::string::npos) continue;
    auto key = base64url_decode(name);
    if (key && key->starts_with(prefix)) found.push_back(std::move(*key));
  }
  if (ec) return tl::unexpected(io_error(list_failed, ec.value()));
  return found;
}

Result<std::shared_ptr<void>> FileSecureStorage::hold(std::string_view key) {
  auto path = secure_storage_path(key);
  if (!path) return tl::unexpected(path.error());
  const std::filesystem::path dir = path->parent_path();
  if (auto made = base::ensure_private_dir(dir); !made) {
    return fail("failed to create QIM secure storage directory " + dir.string(), std::nullopt, made.error().message);
  }
  std::filesystem::path lock_path = *path;
  lock_path += ".lock";
  const int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return tl::unexpected(io_error("failed to open QIM secure storage lock " + lock_path.string(), errno));
  int locked = 0;
  while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
  }
  if (locked != 0) {
    const int err = errno;
    ::close(fd);
    return tl::unexpected(io_error("failed to lock QIM secure storage lock " + lock_path.string(), err));
  }
  // Closing the descriptor lets the lock go.
  return std::shared_ptr<void>(new int(fd), [](void* held) {
    ::close(*static_cast<int*>(held));
    delete static_cast<int*>(held);
  });
}

Result<std::shared_ptr<void>> FileSecureStorage::watch_removal(std::string_view key, std::function<void()> removed) {
  auto path = secure_storage_path(key);
  if (!path) return tl::unexpected(path.error());
  return watch_file_removal(*path, std::move(removed));
}

}  // namespace qim::vantrel_app::native
