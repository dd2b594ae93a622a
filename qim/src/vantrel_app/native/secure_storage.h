#pragma once
// The key-value store for small secrets and records that must survive a
// restart (session, journals, refresh tokens). Values are opaque bytes held in
// a std::string; callers serialise their own records.

#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace qim::vantrel_app::native {

class SecureStorage {
 public:
  virtual ~SecureStorage() = default;

  /// Replaces the value of `key` completely, or leaves the old one untouched on failure.
  virtual Result<void> write(std::string_view key, std::string_view value) = 0;
  /// The stored bytes; nullopt only when nothing was ever stored under `key`.
  /// Any other failure (unreadable, tampered, foreign) is an error, so callers
  /// never mistake a value they could not read for an empty one.
  virtual Result<std::optional<std::string>> read(std::string_view key) = 0;
  /// Deletes the value; removing an absent key succeeds.
  virtual Result<void> remove(std::string_view key) = 0;
};

}  // namespace qim::vantrel_app::native
