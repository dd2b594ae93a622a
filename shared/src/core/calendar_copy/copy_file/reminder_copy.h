#pragma once
// The reminders kept beside the saved calendar copy, in the same per-account
// file (so that signing out removes them with it): for each event or series
// id the definitions the services last listed for it or last took from this
// device, and for each calendar whether the user may manage its group
// reminders. The editor reads them when the services do not answer.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace qim_app_shared::core::calendar_copy {

/// Definitions, each as a list of texts.
using KeptReminderRows = std::vector<std::vector<std::string>>;

/// Most ids whose reminders are kept; the oldest kept go first beyond it.
inline constexpr std::size_t kKeptReminderLists = 2000;

/// Replaces what is kept for `id`; of more than `bound` ids kept, those
/// written longest ago go.
qim::Result<void> keep_event_reminders(const std::filesystem::path& path, std::string_view id,
                                       const KeptReminderRows& rows, std::size_t bound = kKeptReminderLists);
/// What is kept for `id`; none when nothing is (nor the file).
qim::Result<std::optional<KeptReminderRows>> kept_event_reminders(const std::filesystem::path& path,
                                                                  std::string_view id);

/// Replaces whether group reminders of `calendar_id` may be managed.
qim::Result<void> keep_group_reminder_right(const std::filesystem::path& path, std::string_view calendar_id,
                                            bool allowed);
qim::Result<std::optional<bool>> kept_group_reminder_right(const std::filesystem::path& path,
                                                           std::string_view calendar_id);

}  // namespace qim_app_shared::core::calendar_copy
