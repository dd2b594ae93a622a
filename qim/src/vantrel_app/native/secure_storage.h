#pragma once
// The key-value store for small secrets and records that must survive a
// restart (session, journals, refresh tokens). Values are opaque bytes held in
// a std::string; callers serialise their own records.

#include <optional>
#include <string>
#include <string_view>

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
};

}  // namespace qim::vantrel_app::native
