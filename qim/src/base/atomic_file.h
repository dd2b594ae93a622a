#pragma once
// Files that must never be seen half-written are written to a sibling ".tmp"
// file, flushed to disk and renamed over the target: readers see either the
// old or the new contents.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/error.h"

namespace qim::base {

/// `Flush::No` skips waiting for the disk, for a file whose loss in a crash
/// costs nothing (it is rewritten often, or can be made again).
enum class Flush { ToDisk, No };

/// Writes `bytes` to `path` atomically with the given mode (default 0600).
/// Neither the target nor the ".tmp" file is followed if it is a symbolic link.
/// On failure the ".tmp" file is removed and the old file is left as it was.
Result<void> write_file_atomic(const std::filesystem::path& path, std::string_view bytes,
                               unsigned mode = 0600, Flush flush = Flush::ToDisk);

/// Writes `bytes` to `path`, a place someone chose (an export, a file named
/// at start), through a temporary beside it whose name cannot be guessed,
/// created only if nothing is there and never through a link, then renamed
/// over `path`. A link at `path` itself is replaced, not written through.
/// On failure the temporary is removed and the old file is left as it was.
Result<void> write_file_replacing(const std::filesystem::path& path, std::string_view bytes, unsigned mode = 0644,
                                  Flush flush = Flush::ToDisk);

/// Whether `read_file` follows a symbolic link at the path: never for the
/// files the program keeps, where a link planted beside them would lead it
/// elsewhere; a file someone names (an import) may be their own link to it.
enum class Links { NotFollowed, Followed };

/// Reads a whole regular file of at most `max_bytes`, by default without
/// following a symbolic link; anything else at the path (a FIFO, a device, a
/// folder) is an error at once, never a wait. A missing file is reported with
/// `not_found` set so callers can tell absence from failure; `kind` says
/// why for callers that tell the user.
struct ReadFileError {
  enum class Kind { Failed, NotFound, NotRegular, TooLarge };
  bool not_found = false;
  Error error;
  Kind kind = Kind::Failed;
};
tl::expected<std::string, ReadFileError> read_file(const std::filesystem::path& path, std::size_t max_bytes,
                                                   Links links = Links::NotFollowed);

/// The sibling temporary name used while writing `path`.
std::filesystem::path temp_sibling(const std::filesystem::path& path);

}  // namespace qim::base
