#pragma once
// The program's data folders on this device are used only when they are the
// user's own and closed to others (qim::base::ensure_private_dir refuses the
// rest). When one is refused, nothing the program keeps on the device can be
// saved, and the user is told so in words: which folder, why, and what to do.

#include <optional>
#include <string>

#include "base/app_dirs.h"
#include "languages/language.h"

namespace qim_app_shared::core::kd_sockets {

/// The first of the program's data folders (the desktop's own, the secure
/// storage's) that is there but refused; none when every one is usable or
/// missing (then it is made).
std::optional<qim::base::RefusedFolder> refused_data_folder();

/// What the user is told of `refused`, in `language`: the folder, the reason
/// and what to do.
std::string refused_data_folder_text(const qim::base::RefusedFolder& refused, languages::Language language);

/// The same for the folder refused now, if any.
std::optional<std::string> refused_data_folder_text(languages::Language language);

}  // namespace qim_app_shared::core::kd_sockets
