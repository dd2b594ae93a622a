/*
 * Reads the storage key, or creates it when there is none. Creation writes a temporary file beside
 * the final path, and link() then gives the finished file its real name. Both routes end in the
 * same read with its owner, mode and size checks, so a new key is accepted on the same terms as an
 * old one. Only absence leads to creation; a key that fails a check is reported and left in place.
 */
#include "vantrel_app/native/storage_key_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include "base/app_dirs.h"

namespace qim::vantrel_app::native {
namespace {

KeyReadError key_error(std::string what, const std::filesystem::path& path, int err, bool not_found = false) {
  return KeyReadError{not_found, Error(std::move(what) + " " + path.string(), std::nullopt,
                                       err ? std::strerror(err) : std::string())};
}

bool write_all(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

tl::expected<StorageKey, KeyReadError> load_storage_key(const std::filesystem::path& path) {
  // O_NONBLOCK: a FIFO planted at the path fails the checks below instead of
  // blocking the open.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    return tl::unexpected(key_error("cannot open the storage key", path, err, err == ENOENT));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return tl::unexpected(key_error("cannot examine the storage key", path, err));
  }
  // The checks use the open descriptor, so they judge the very file that is read below even if the
  // path changes meanwhile. The mask 077 refuses any group or other permission: 0640 fails on its
  // 040 bit, while 0600 and 0400 pass.
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0 ||
      st.st_size != static_cast<off_t>(sizeof(StorageKey::bytes))) {
    ::close(fd);
    return tl::unexpected(key_error("the storage key is not a private 32-byte file of this user:", path, 0));
  }
  StorageKey key;
  std::size_t got = 0;
  while (got < key.bytes.size()) {
    ssize_t n = ::read(fd, key.bytes.data() + got, key.bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A read of 0 means the file became shorter after the size check; errno says nothing then,
      // so no system reason is added.
      const int err = n < 0 ? errno : 0;
      ::close(fd);
      OPENSSL_cleanse(key.bytes.data(), key.bytes.size());
      return tl::unexpected(key_error("cannot read the storage key", path, err));
    }
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return key;
}

Result<StorageKey> load_or_create_storage_key(const std::filesystem::path& path) {
  if (auto existing = load_storage_key(path)) return *existing;
  else if (!existing.error().not_found) return tl::unexpected(existing.error().error);

  if (auto dir = base::ensure_private_dir(path.parent_path()); !dir) return tl::unexpected(dir.error());
  StorageKey key;
  if (RAND_bytes(key.bytes.data(), static_cast<int>(key.bytes.size())) != 1) {
    return fail("cannot generate the storage key");
  }
  static std::atomic<unsigned long long> counter{0};
  std::filesystem::path tmp = path;
  // The process id separates processes and the counter separates calls within one, so concurrent
  // creators do not collide on O_EXCL.
  tmp += "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return tl::unexpected(key_error("cannot create the storage key", tmp, errno).error);
  // The umask can strip owner bits from the mode given to open, so fchmod sets 0600 exactly. The
  // fsync comes before the link, so the final name is not given to unsynced contents.
  const bool written = ::fchmod(fd, 0600) == 0 && write_all(fd, key.bytes.data(), key.bytes.size()) &&
                       ::fsync(fd) == 0;
  const int write_err = errno;
  OPENSSL_cleanse(key.bytes.data(), key.bytes.size());
  if (::close(fd) != 0 || !written) {
    ::unlink(tmp.c_str());
    return tl::unexpected(key_error("cannot write the storage key", tmp, written ? errno : write_err).error);
  }
  // link() publishes the complete file and fails if another process got there
  // first; either way the key on disk is the one everybody uses.
  const int linked = ::link(tmp.c_str(), path.c_str());
  const int link_err = errno;
  ::unlink(tmp.c_str());
  if (linked != 0 && link_err != EEXIST) {
    return tl::unexpected(key_error("cannot create the storage key", path, link_err).error);
  }
  // After a lost race this returns the winner's key; the one generated above went with its
  // temporary file.
  auto loaded = load_storage_key(path);
  if (!loaded) return tl::unexpected(loaded.error().error);
  return *loaded;
}

}  // namespace qim::vantrel_app::native
