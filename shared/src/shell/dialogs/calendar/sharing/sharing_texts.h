#pragma once
// The texts of the sharing screens in the user's language, and the labels
// of the four permission levels.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "languages/text_id.h"
#include "languages/ui_text.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

/// The levels in menu order, as the service writes them.
inline constexpr std::array<std::string_view, 4> kPermissionLevels{"admin", "writer", "reader", "freebusy"};

/// The label of a level (spaces and letter case ignored); anything else reads "Reader".
std::string sharing_permission_label(std::string_view permission);
/// The card's second line: "Permission: " and the label.
std::string sharing_permission_line(std::string_view permission);
/// The menu position of a level, or none for any other text.
std::optional<std::size_t> sharing_permission_index(std::string_view permission);

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
