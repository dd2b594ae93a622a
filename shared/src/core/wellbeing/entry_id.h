#pragma once
// Fixed identifiers of day and period entries (and of the other per-day
// wellbeing records), so two devices answering the same day name the same
// entry and the service merges them instead of duplicating.

#include <string>
#include <string_view>

namespace qim_app_shared::core::wellbeing {

/// The version-5 uuid of "tavik/wellbeing/{owner}/{kind}/{habit}/{date}",
/// every part byte for byte as given.
std::string derive_entry_uuid(std::string_view owner, std::string_view kind, std::string_view habit_uuid,
                              std::string_view date);

}  // namespace qim_app_shared::core::wellbeing
