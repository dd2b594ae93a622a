#pragma once
// The per-user secret that seals secure storage. It stands in for the
// operating system's user-bound protection: 32 random bytes in a file that
// only the user can read, created once and never rewritten.

#include <filesystem>

#include "base/error.h"
#include "vantrel_app/native/payload_seal.h"

namespace qim::vantrel_app::native {

/// Reads the key at `path`, creating it (and its private folder) when absent.
/// Two processes starting at once agree on one key: the file appears under its
/// final name only complete. A key file that is not a regular file of this
/// user with mode 0600 and 32 bytes is refused rather than trusted.
Result<StorageKey> load_or_create_storage_key(const std::filesystem::path& path);

/// Reads an existing key only; `not_found` tells absence from failure.
struct KeyReadError {
  bool not_found = false;
  Error error;
};
tl::expected<StorageKey, KeyReadError> load_storage_key(const std::filesystem::path& path);

}  // namespace qim::vantrel_app::native
