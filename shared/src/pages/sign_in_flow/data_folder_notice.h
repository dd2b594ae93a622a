#pragma once
// The notice that a data folder of the program is refused (a symbolic link,
// another user's, or open to other users): told once, as soon as there is a
// window, since nothing the program keeps on the device can be saved until
// the folder is mended and the program started again.

#include <optional>

#include "pages/sign_in_dialogs/sign_in_dialogs.h"

namespace qim_app_shared::pages::sign_in_flow {

/// The first call with a window looks at the data folders and, when one is
/// refused, opens the notice naming it; returns its id. Later calls do nothing.
std::optional<sign_in_dialogs::OverlayId> show_data_folder_notice(const sign_in_dialogs::OverlayHandle& overlay);

}  // namespace qim_app_shared::pages::sign_in_flow
