#pragma once
// The last four colours a user chose in the colour picker, newest first,
// kept as "colour_history" in the user's metadata document and cached per
// user for the life of the sign-in.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/user_metadata/user_metadata.h"

namespace qim_app_shared::core::user_metadata {

inline constexpr std::size_t kColourHistoryLimit = 4;

/// "#RRGGBB" texts, upper case, newest first, no repeats.
using ColourHistory = std::vector<std::string>;

/// "#RRGGBB" for six hexadecimal digits with an optional "#" and blanks
/// around; nothing for anything else.
std::optional<std::string> normalise_colour_hex(std::string_view text);

/// The user's history and the document's other members; fails when the
/// stored document cannot be read or its "colour_history" is not an array of texts.
qim::Result<std::pair<ColourHistory, UserMetadata>> read_colour_history(kd_sockets::SecureStorage& storage,
                                                                        const std::string& user);
/// The user's history for the picker: empty without a user, without runtime
/// services or when it cannot be read (logged).
ColourHistory load_colour_history(const std::optional<std::string>& user);
/// Puts `colour` first in `user`'s history (dropping its earlier place and
/// anything past the fourth) when `user` is still the signed-in user;
/// failures are logged and change nothing.
void record_colour(const std::optional<std::string>& user, std::string_view colour);

}  // namespace qim_app_shared::core::user_metadata
