#pragma once
// The reminders kept beside the saved calendar copy, in the same per-account
// file (so that signing out removes them with it): for each event or series
// id the definitions the services last listed for it or last took from this
// device, and for each calendar whether the user may manage its group
// reminders. The editor reads them when the services do not answer. Beside
// them, for each event whose reminders were last set from this device, the
// version the set was made against and whether it left the event any
// reminder that notifies: a due reminder worked out before that set is not
// shown.

#include <cstddef>
#include <cstdint>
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

/// The last set of an event's reminders made from this device.
struct KeptReminderSet {
  /// The event version the set was sent with; the set itself raises it by one.
  std::int64_t version = 0;
  /// Whether the event was left any reminder that notifies.
  bool notifies = false;
  friend bool operator==(const KeptReminderSet&, const KeptReminderSet&) = default;
};

/// Replaces the last set kept for `id`; of more than `bound` ids kept, those
/// written longest ago go.
qim::Result<void> keep_reminder_set(const std::filesystem::path& path, std::string_view id, KeptReminderSet set,
                                    std::size_t bound = kKeptReminderLists);
/// The last set kept for `id`; none when nothing is (nor the file).
qim::Result<std::optional<KeptReminderSet>> kept_reminder_set(const std::filesystem::path& path, std::string_view id);

}  // namespace qim_app_shared::core::calendar_copy
