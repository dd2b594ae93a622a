#pragma once
// Secure storage as one sealed file per key under <APPDATA>/qim/secure (the
// XDG data folder when APPDATA is not set). The sealing key lives apart from
// the files, in <LOCALAPPDATA>/qim (the XDG state folder otherwise), so a
// copied data folder does not carry what opens it.

#include <cstddef>
#include <filesystem>

#include "vantrel_app/native/secure_storage.h"

namespace qim::vantrel_app::native {

/// Largest value one key holds; larger writes are refused, and a file too
/// large to hold a sealed value of this size is refused unread.
inline constexpr std::size_t kMaxSecureValueBytes = 8u << 20;

/// Values are read only from a folder of this user that nobody else may
/// write to, and only from regular files: a link, a FIFO or an oversized
/// file at a key is an error, never a wait.
class FileSecureStorage final : public SecureStorage {
 public:
  /// Sweeps temporary files left by writers that died mid-write.
  FileSecureStorage();

  Result<void> write(std::string_view key, std::string_view value) override;
  Result<std::optional<std::string>> read(std::string_view key) override;
  Result<void> remove(std::string_view key) override;
  /// From the names of the files in the folder; none while it is missing.
  Result<std::vector<std::string>> keys(std::string_view prefix) override;
  /// Moves the file aside under the name `read` gives a damaged one.
  Result<void> set_aside(std::string_view key, std::string_view value) override;
  /// An exclusive lock (flock) on "<file of key>.lock" beside the value.
  Result<std::shared_ptr<void>> hold(std::string_view key) override;
  /// Follows the folder with inotify: an unlinked file of the key, or the
  /// folder itself gone, calls `removed`. A value replaced by a rename
  /// (every write) is not a removal.
  Result<std::shared_ptr<void>> watch_removal(std::string_view key, std::function<void()> removed) override;
};

/// The folder holding the stored files; fails when no base folder is known.
Result<std::filesystem::path> secure_storage_dir();
/// The file of `key`: its UTF-8 bytes in unpadded base64url, no extension.
Result<std::filesystem::path> secure_storage_path(std::string_view key);
/// The file holding the per-user sealing key.
Result<std::filesystem::path> secure_storage_key_path();

/// Removes "<name>.<pid>.<n>.tmp" files whose writer process no longer exists;
/// returns how many were removed. Failures are ignored: a stray file is harmless.
std::size_t sweep_stale_secure_temp_files(const std::filesystem::path& dir);

}  // namespace qim::vantrel_app::native
