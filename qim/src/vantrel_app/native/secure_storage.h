#pragma once
// The key-value store for small secrets and records that must survive a
// restart (session, journals, refresh tokens). Values are opaque bytes held in
// a std::string; callers serialise their own records.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace qim::vantrel_app::native {

/// The message of the error `read` gives, once, for a stored value that can
/// never be opened again: damaged, or sealed under a key that is gone. Such
/// a file is set aside (kept under a name of its own for support, never read
/// again), so the next read finds nothing and the feature that stored it
/// starts afresh instead of failing for good; the caller says what was lost.
inline constexpr std::string_view kSecureValueSetAside = "The stored value could not be opened and was set aside";

class SecureStorage {
 public:
  virtual ~SecureStorage() = default;

  /// Replaces the value of `key` completely, or leaves the old one untouched on failure.
  virtual Result<void> write(std::string_view key, std::string_view value) = 0;
  /// The stored bytes; nullopt only when nothing was stored under `key` (or
  /// the value was set aside by an earlier read). Any other failure
  /// (unreadable, tampered, foreign) is an error, so callers never mistake a
  /// value they could not read for an empty one.
  virtual Result<std::optional<std::string>> read(std::string_view key) = 0;
  /// Deletes the value; removing an absent key succeeds.
  virtual Result<void> remove(std::string_view key) = 0;
  /// The keys beginning with `prefix` that hold a value (set-aside values
  /// excluded), in no set order. A storage that cannot list refuses.
  virtual Result<std::vector<std::string>> keys(std::string_view /*prefix*/) {
    return fail("this storage cannot list its keys");
  }
  /// Sets the value of `key` aside as `read` does one that cannot be opened,
  /// for a value that opens but that its reader cannot use (no record it
  /// knows): kept beside for support, never read again. Only while the key
  /// still holds `value`; a value written meanwhile stays. A storage that
  /// keeps nothing aside refuses.
  virtual Result<void> set_aside(std::string_view /*key*/, std::string_view /*value*/) {
    return fail("this storage cannot set a value aside");
  }

  // Other processes of the same user may share the stored values (two
  // windows of the application on one data folder). These two let them
  // take turns and hear of each other's changes; a storage no other
  // process can reach holds nothing and watches nothing.

  /// Waits until no other process holds `key`, then holds it until the
  /// result is dropped, so a read, an exchange that uses the value and the
  /// write of its successor are not interleaved with another process's.
  /// An empty result when this storage is not shared.
  virtual Result<std::shared_ptr<void>> hold(std::string_view /*key*/) { return std::shared_ptr<void>(); }
  /// Calls `removed`, on a thread of its own, each time the value of `key`
  /// is removed, by this process or another, until the result is dropped.
  /// An empty result when this storage cannot be watched.
  virtual Result<std::shared_ptr<void>> watch_removal(std::string_view /*key*/, std::function<void()> /*removed*/) {
    return std::shared_ptr<void>();
  }
};

}  // namespace qim::vantrel_app::native
