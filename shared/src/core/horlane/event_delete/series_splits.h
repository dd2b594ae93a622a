#pragma once
// The series a "this and following" change split in two. The service keeps
// the two parts as unrelated series, so deleting "All events" of one leaves
// the other; the program remembers the splits it made so that it can say so.
// They are kept per account in a private SQLite file of their own beside the
// calendar's saved copy, so that a later start, or another window of the same
// account, still knows them.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace qim_app_shared::core::horlane::event_delete {

/// The file of `account`'s splits ("series_splits" folder); "storage"
/// without a data folder, "account" for a blank account name.
tl::expected<std::filesystem::path, std::string> series_splits_path(std::string_view account);

/// Remembers for `account` that `earlier` was cut where `later` took over.
qim::Result<void> note_series_split(std::string_view account, const std::string& earlier, const std::string& later);

/// Every other part of the series `series_id` belongs to, by the splits
/// remembered for `account`; none when none are (or they cannot be read).
std::vector<std::string> split_series_parts(std::string_view account, const std::string& series_id);

/// Forgets `account`'s splits with their file; nothing remembered is no error.
qim::Result<void> forget_series_splits(std::string_view account);

}  // namespace qim_app_shared::core::horlane::event_delete
