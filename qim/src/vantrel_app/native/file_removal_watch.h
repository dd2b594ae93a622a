#pragma once
// Hearing, without polling, that a file was removed: by this process or any
// other, as when another process of the user deletes a value both share.

#include <filesystem>
#include <functional>
#include <memory>

#include "base/error.h"

namespace qim::vantrel_app::native {

/// Calls `removed` on a thread of its own each time `file` is unlinked or
/// renamed away, or its folder is removed or renamed, until the result is
/// dropped. Replacing `file` by renaming another file over it is no
/// removal. `removed` must not drop the result. An empty result when the
/// folder does not exist (nothing in it can be removed); an error when it
/// cannot be watched.
Result<std::shared_ptr<void>> watch_file_removal(const std::filesystem::path& file, std::function<void()> removed);

}  // namespace qim::vantrel_app::native
